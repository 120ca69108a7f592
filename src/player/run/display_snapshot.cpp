#include "player/run/display_snapshot.h"

#include "pc/emulated/attribute_controller.h"
#include "pc/emulated/video_modes.h"

namespace player {

namespace {

using pc::emulated::DacColour;
using pc::emulated::IsMonochrome;
using pc::emulated::Machine;
namespace bios = pc::emulated::bios_data;

// The monochrome palette's three levels, in text colours of their own.
constexpr std::uint8_t MonoBlack = 0;
constexpr std::uint8_t MonoNormal = 7;
constexpr std::uint8_t MonoBright = 15;

}  // namespace

ShownCell ColourCell(std::uint8_t character, std::uint8_t attribute, bool blink) {
  return {character, static_cast<std::uint8_t>(attribute & 0x0F),
          static_cast<std::uint8_t>(attribute >> 4 & (blink ? 0x07 : 0x0F)), false};
}

ShownCell MonochromeCell(std::uint8_t character, std::uint8_t attribute, bool blink) {
  const std::uint8_t bright = (attribute & 0x08) != 0 ? MonoBright : MonoNormal;
  const std::uint8_t back = attribute >> 4 & 0x07;
  const std::uint8_t fore = attribute & 0x07;
  const bool brightBack = !blink && (attribute & 0x80) != 0;
  ShownCell cell{character, bright, brightBack ? MonoNormal : MonoBlack, false};
  if (fore == 0 && back == 7) {
    cell.foreground = MonoBlack;  // reverse video
    cell.background = brightBack ? MonoBright : MonoNormal;
  } else if (fore == 0) {
    cell.foreground = cell.background;  // nothing shows
  } else {
    cell.underline = fore == 1 && back == 0;
  }
  return cell;
}

DisplaySnapshot TakeSnapshot(const Machine& machine) {
  DisplaySnapshot snapshot;
  const auto& mode = machine.videoMode();
  const auto& memory = machine.memory();
  snapshot.text = mode.text;
  if (!mode.text) {
    // The graphics modes' pixels are not shown; the screen is their black.
    snapshot.cells.resize(static_cast<std::size_t>(snapshot.columns) * snapshot.rows,
                          ShownCell{' ', 0, 0, false});
    return snapshot;
  }
  snapshot.columns = machine.textColumns();
  snapshot.rows = machine.textRows();
  snapshot.characterHeight = memory.Read(bios::Segment, bios::CharacterHeight);
  if (snapshot.characterHeight == 0 || snapshot.characterHeight > 32) {
    snapshot.characterHeight = mode.characterHeight;
  }
  const bool monochrome = IsMonochrome(mode);
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    snapshot.colours[colour] = machine.dac().Register(pc::emulated::ColourRegister(colour));
  }
  if (monochrome) {
    snapshot.colours[MonoNormal] = DacColour{42, 42, 42};
    snapshot.colours[MonoBright] = DacColour{63, 63, 63};
  }
  const bool blink = machine.blinkEnabled();
  const std::uint16_t start = memory.ReadWord(bios::Segment, bios::PageOffset);
  snapshot.cells.resize(static_cast<std::size_t>(snapshot.columns) * snapshot.rows);
  for (std::size_t i = 0; i < snapshot.cells.size(); ++i) {
    const auto offset = static_cast<std::uint16_t>(start + 2 * i);
    const std::uint8_t character = memory.Read(mode.segment, offset);
    const std::uint8_t attribute =
        memory.Read(mode.segment, static_cast<std::uint16_t>(offset + 1));
    snapshot.cells[i] = monochrome ? MonochromeCell(character, attribute, blink)
                                   : ColourCell(character, attribute, blink);
  }
  snapshot.cursorVisible = machine.cursorVisible() && machine.cursorRow() < snapshot.rows &&
                           machine.cursorColumn() < snapshot.columns;
  if (snapshot.cursorVisible) {
    snapshot.cursorRow = machine.cursorRow();
    snapshot.cursorColumn = machine.cursorColumn();
    snapshot.cursorStart = machine.cursorStartRegister() & 0x1F;
    snapshot.cursorEnd = machine.cursorEndRegister() & 0x1F;
  }
  return snapshot;
}

}  // namespace player
