#include "player/terminal/text_screen.h"

namespace player::terminal {

TextScreen SampleScreen(const pc::emulated::Machine& machine) {
  using pc::emulated::Machine;
  TextScreen screen;
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    const auto& dac = machine.dac().Register(Machine::TextColourRegister(colour));
    screen.colours[colour] = {WidenDacValue(dac.red), WidenDacValue(dac.green),
                              WidenDacValue(dac.blue)};
  }
  const auto& mode = machine.videoMode();
  screen.columns = mode.text ? machine.textColumns() : mode.columns;
  screen.rows = mode.text ? machine.textRows() : mode.rows;
  screen.cells.resize(static_cast<std::size_t>(screen.columns) * screen.rows);
  if (!mode.text) {
    // A graphics mode has no text page to show; the monitor shows the mode's black.
    for (auto& cell : screen.cells) cell = {' ', 0, 0};
    return screen;
  }
  const bool blink = machine.blinkEnabled();
  const std::uint16_t pageOffset = machine.memory().ReadWord(pc::emulated::bios_data::Segment,
                                                             pc::emulated::bios_data::PageOffset);
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    const auto offset = static_cast<std::uint16_t>(pageOffset + 2 * i);
    const std::uint8_t character = machine.ReadMemory(mode.segment, offset);
    const std::uint8_t attribute =
        machine.ReadMemory(mode.segment, static_cast<std::uint16_t>(offset + 1));
    screen.cells[i] = {character, static_cast<std::uint8_t>(attribute & 0x0F),
                       static_cast<std::uint8_t>(attribute >> 4 & (blink ? 0x07 : 0x0F))};
  }
  screen.cursorVisible = machine.cursorVisible();
  screen.cursorRow = machine.cursorRow();
  screen.cursorColumn = machine.cursorColumn();
  return screen;
}

}  // namespace player::terminal
