/*
 * Checks how SampleScreen turns the emulated machine's video state into a TextScreen of colours,
 * cells and cursor. Each test sets registers, mode or cells on a Machine first and samples
 * afterwards, since a sample does not follow later changes.
 */
#include "player/terminal/text_screen.h"

#include <gtest/gtest.h>

namespace player::terminal {
namespace {

using pc::emulated::Machine;

void PutCell(Machine& machine, int row, int column, std::uint8_t character,
             std::uint8_t attribute) {
  const auto offset = static_cast<std::uint16_t>(2 * (row * machine.textColumns() + column));
  machine.WriteMemory(machine.videoMode().segment, offset, character);
  machine.WriteMemory(machine.videoMode().segment, static_cast<std::uint16_t>(offset + 1),
                      attribute);
}

TEST(SampleScreen, ColoursComeFromTheDacThroughTheAttributeController) {
  Machine machine;
  // DAC levels have 6 bits and screen colours 8: 63 becomes 255, 21 becomes 85 and 5 becomes 20.
  machine.dac().SetRegister(20, {63, 21, 0});  // text colour 6 shows register 20
  machine.dac().SetRegister(57, {5, 42, 1});   // text colour 9 shows register 57
  const TextScreen screen = SampleScreen(machine);
  EXPECT_EQ(screen.colours[6], (Rgb{255, 85, 0}));
  EXPECT_EQ(screen.colours[9], (Rgb{20, 170, 4}));
  EXPECT_EQ(screen.colours[0], (Rgb{0, 0, 0}));
}

TEST(SampleScreen, AttributeBit7IsBlinkOrBrightBackgroundAsTheMachineIsSet) {
  for (const bool blink : {true, false}) {
    Machine machine;
    machine.SetBlinkEnabled(blink);
    // In 9Eh the foreground is 14 and bits 4 to 6 give background 1; with blink off, bit 7 adds 8
    // and makes it 9.
    PutCell(machine, 2, 3, 0xDB, 0x9E);
    const TextScreen screen = SampleScreen(machine);
    EXPECT_EQ(screen.At(2, 3), (ScreenCell{0xDB, 14, static_cast<std::uint8_t>(blink ? 1 : 9)}));
  }
}

TEST(SampleScreen, TheModeDecidesTheSizeAndTheCursorIsTheBiosOne) {
  Machine machine;
  machine.SetVideoMode(1);
  machine.SetCursorPosition(5, 7);
  TextScreen screen = SampleScreen(machine);
  EXPECT_EQ(screen.columns, 40);
  EXPECT_EQ(screen.rows, 25);
  EXPECT_TRUE(screen.cursorVisible);
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorColumn, 7);
  machine.SetCursorShape(0x2607);
  EXPECT_FALSE(SampleScreen(machine).cursorVisible);

  machine.SetVideoMode(3);
  machine.SetTextRows(50);
  // The last cell of 80x50, which an assumed 25 rows would miss.
  PutCell(machine, 49, 79, 'z', 0x1F);
  screen = SampleScreen(machine);
  EXPECT_EQ(screen.rows, 50);
  EXPECT_EQ(screen.At(49, 79), (ScreenCell{'z', 15, 1}));
}

}  // namespace
}  // namespace player::terminal
