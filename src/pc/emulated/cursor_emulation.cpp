#include "pc/emulated/cursor_emulation.h"

namespace pc::emulated {

CursorRegisters EmulateCursorShape(std::uint16_t shape, std::uint8_t cellHeight) {
  const auto start = static_cast<std::uint8_t>(shape >> 8);
  const auto end = static_cast<std::uint8_t>(shape);
  const std::uint8_t startLine = start & 0x1F;
  const std::uint8_t endLine = end & 0x1F;
  if ((start & 0x20) != 0 || cellHeight <= 8 || startLine > 7 || endLine > 7) return {start, end};
  auto moved = [&](std::uint8_t line) {
    return static_cast<std::uint8_t>(line >= 4 ? line + cellHeight - 9 : line);
  };
  return {static_cast<std::uint8_t>((start & 0xE0) | moved(startLine)),
          static_cast<std::uint8_t>((end & 0xE0) | moved(endLine))};
}

}  // namespace pc::emulated
