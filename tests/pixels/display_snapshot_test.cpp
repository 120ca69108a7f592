/*
 * Sets up an emulated PC by hand (mode, text memory, DAC, cursor) and checks what a snapshot makes
 * of it. Most tests read the snapshot's fields directly; those on picture size and graphics modes
 * also pass it through the renderer, and the monochrome one calls the attribute decoding without a
 * machine. The video mode is set first in each machine, since cell addresses and row counts depend
 * on it.
 */
#include "player/pixels/display_snapshot.h"

#include <gtest/gtest.h>

#include "font_fixtures.h"
#include "player/pixels/text_renderer.h"

namespace {

using namespace player::pixels;
using pc::emulated::DacColour;
using pc::emulated::Machine;

void PutCell(Machine& machine, int row, int column, std::uint8_t character,
             std::uint8_t attribute) {
  // A cell is two bytes, character then attribute: row 2, column 5 of 80 columns gives 2 * 165 =
  // 330, with the attribute at 331.
  const auto offset = static_cast<std::uint16_t>(2 * (row * machine.textColumns() + column));
  machine.memory().Write(machine.videoMode().segment, offset, character);
  machine.memory().Write(machine.videoMode().segment, static_cast<std::uint16_t>(offset + 1),
                         attribute);
}

TEST(DisplaySnapshot, TakesBit7AsBlinkOrBrightBackgroundAsTheAdapterIsSet) {
  Machine machine;
  machine.SetVideoMode(3);
  // 9Eh is foreground 14 under a high nibble of 9. With blinking on, bit 7 is no part of the
  // background, which leaves 1; with it off all four bits count, which gives 9.
  PutCell(machine, 2, 5, 'X', 0x9E);
  ASSERT_TRUE(machine.blinkEnabled());
  EXPECT_EQ(TakeSnapshot(machine).At(2, 5), (ShownCell{'X', 14, 1, false}));
  machine.SetBlinkEnabled(false);
  EXPECT_EQ(TakeSnapshot(machine).At(2, 5), (ShownCell{'X', 14, 9, false}));
}

TEST(DisplaySnapshot, TakesTextColoursFromTheDefaultAttributePalettesRegisters) {
  Machine machine;
  machine.SetVideoMode(3);
  // Text colour 6 goes through DAC register 20, and 8 to 15 through 56 to 63. Registers 6 and 8
  // hold other values, so a snapshot that took the colour number as the register would be caught.
  machine.dac().SetRegister(6, DacColour{1, 1, 1});
  machine.dac().SetRegister(20, DacColour{40, 20, 5});
  machine.dac().SetRegister(8, DacColour{2, 2, 2});
  machine.dac().SetRegister(56, DacColour{20, 20, 20});
  machine.dac().SetRegister(63, DacColour{60, 60, 60});
  const auto snapshot = TakeSnapshot(machine);
  EXPECT_EQ(snapshot.colours[6], (DacColour{40, 20, 5}));
  EXPECT_EQ(snapshot.colours[8], (DacColour{20, 20, 20}));
  EXPECT_EQ(snapshot.colours[15], (DacColour{60, 60, 60}));
}

TEST(DisplaySnapshot, GivesEachTextModeItsOwnPictureSize) {
  const Font font = ParsePsf(pixel_tests::MakePsf1(16, pixel_tests::NumberedRow));
  const struct {
    std::uint8_t mode;
    std::uint8_t rows;  // 0: as the mode sets it
    int width, height, cellHeight;
  } cases[] = {{3, 0, 720, 400, 16}, {1, 0, 360, 400, 16}, {3, 50, 720, 400, 8},
               {3, 43, 720, 344, 8}, {7, 0, 720, 400, 16}, {0x13, 0, 720, 400, 16}};
  // Width is columns times 9 dots, height is rows times the cell height: 43 rows of 8 lines give
  // 344, 40 columns give 360.
  for (const auto& c : cases) {
    Machine machine;
    machine.SetVideoMode(c.mode);
    if (c.rows != 0) machine.SetTextRows(c.rows);
    TextRenderer renderer(font);
    const auto snapshot = TakeSnapshot(machine);
    const auto image = renderer.Render(snapshot);
    EXPECT_EQ(snapshot.characterHeight, c.cellHeight) << int{c.mode} << " " << int{c.rows};
    EXPECT_EQ(image.width, c.width) << int{c.mode} << " " << int{c.rows};
    EXPECT_EQ(image.height, c.height) << int{c.mode} << " " << int{c.rows};
  }
}

TEST(DisplaySnapshot, ShowsAGraphicsModeAsBlack) {
  Machine machine;
  machine.SetVideoMode(0x13);
  machine.memory().Write(0xA000, 0, 15);
  const auto image = RenderText(TakeSnapshot(machine),
                                ParsePsf(pixel_tests::MakePsf1(16, pixel_tests::NumberedRow)));
  // The first sample is the dot written above. The step shares no factor with the width of 720, so
  // the samples wander over the columns instead of staying in a few.
  for (std::size_t i = 0; i < image.pixels.size(); i += 997) {
    EXPECT_EQ(image.palette[image.pixels[i]], (Rgb8{0, 0, 0}));
  }
}

TEST(DisplaySnapshot, FollowsTheCursorShapeAndPosition) {
  Machine machine;
  machine.SetVideoMode(3);
  machine.SetCursorPosition(4, 0);
  // The high byte is the first line of the cursor, the low byte the last.
  machine.SetCursorShape(0x0506);
  auto snapshot = TakeSnapshot(machine);
  EXPECT_TRUE(snapshot.cursorVisible);
  EXPECT_EQ(snapshot.cursorRow, 4);
  EXPECT_EQ(snapshot.cursorColumn, 0);
  EXPECT_EQ(snapshot.cursorStart, 5);
  EXPECT_EQ(snapshot.cursorEnd, 6);
  // Bit 5 of the high byte (20h) turns the cursor off, whatever lines the rest names.
  machine.SetCursorShape(0x2607);
  EXPECT_FALSE(TakeSnapshot(machine).cursorVisible);
}

TEST(DisplaySnapshot, ShowsTheMonochromeAttributes) {
  const struct {
    std::uint8_t attribute;
    ShownCell shown;
  } cases[] = {{0x07, {'A', 7, 0, false}}, {0x0F, {'A', 15, 0, false}}, {0x70, {'A', 0, 7, false}},
               {0x01, {'A', 7, 0, true}},  {0x00, {'A', 0, 0, false}},  {0x09, {'A', 15, 0, true}}};
  // The low bits are no colour number here: 01h is normal intensity underlined, not blue, and 09h
  // the same but bright.
  for (const auto& c : cases) {
    EXPECT_EQ(MonochromeCell('A', c.attribute, true), c.shown) << std::hex << int{c.attribute};
  }
}

}  // namespace
