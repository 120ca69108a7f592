// What the emulated monitor shows at one moment: the text page's characters with their colours
// resolved through the attribute controller and the DAC, and the hardware cursor.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "display/emulated/machine.h"

namespace player::terminal {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 6-bit DAC value on the 8-bit scale, so that 63 is 255.
constexpr std::uint8_t WidenDacValue(std::uint8_t value) {
  value &= 0x3F;
  return static_cast<std::uint8_t>(value << 2 | value >> 4);
}

struct ScreenCell {
  std::uint8_t character = ' ';  // code page 437
  std::uint8_t foreground = 7;   // text colour 0-15
  std::uint8_t background = 0;   // text colour 0-15; 0-7 while attribute bit 7 blinks
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

struct TextScreen {
  int columns = 0;
  int rows = 0;
  std::vector<ScreenCell> cells;  // row by row
  std::array<Rgb, 16> colours{};  // text colour -> what the DAC shows for it
  bool cursorVisible = false;
  int cursorRow = 0;
  int cursorColumn = 0;

  const ScreenCell& At(int row, int column) const { return cells[row * columns + column]; }
  friend bool operator==(const TextScreen&, const TextScreen&) = default;
};

TextScreen SampleScreen(const pc::emulated::Machine& machine);

}  // namespace player::terminal
