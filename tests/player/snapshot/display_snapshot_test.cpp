#include "player/run/display_snapshot.h"

#include <gtest/gtest.h>

#include "pc/emulated/attribute_controller.h"

namespace player {
namespace {

using pc::emulated::DacColour;
using pc::emulated::Machine;

void PutCell(Machine& machine, int row, int column, std::uint8_t character,
             std::uint8_t attribute) {
  const auto offset = static_cast<std::uint16_t>(2 * (row * machine.textColumns() + column));
  machine.memory().Write(machine.videoMode().segment, offset, character);
  machine.memory().Write(machine.videoMode().segment, static_cast<std::uint16_t>(offset + 1),
                         attribute);
}

TEST(DisplaySnapshot, TakesBit7AsBlinkOrBrightBackgroundAsTheAdapterIsSet) {
  Machine machine;
  machine.SetVideoMode(3);
  PutCell(machine, 2, 5, 'X', 0x9E);
  ASSERT_TRUE(machine.blinkEnabled());
  EXPECT_EQ(TakeSnapshot(machine).At(2, 5), (ShownCell{'X', 14, 1, false}));
  machine.SetBlinkEnabled(false);
  EXPECT_EQ(TakeSnapshot(machine).At(2, 5), (ShownCell{'X', 14, 9, false}));
}

// Every DAC register holds a colour of its own, so a text colour taken from any register but the
// attribute controller's shows.
TEST(DisplaySnapshot, ColoursComeFromTheDacThroughTheAttributeController) {
  const std::uint8_t registerOf[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  const auto colourIn = [](int index) {
    return DacColour{static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(63 - index),
                     static_cast<std::uint8_t>(index / 2)};
  };
  for (const std::uint8_t mode : {1, 3}) {
    Machine machine;
    machine.SetVideoMode(mode);
    for (int index = 0; index < 64; ++index) {
      machine.dac().SetRegister(static_cast<std::uint8_t>(index), colourIn(index));
    }
    const DisplaySnapshot snapshot = TakeSnapshot(machine);
    for (int colour = 0; colour < 16; ++colour) {
      EXPECT_EQ(snapshot.colours[colour], colourIn(registerOf[colour]))
          << "mode " << int{mode} << ", text colour " << colour;
    }
  }
}

TEST(DisplaySnapshot, WidensEachSixBitComponentToEightBits) {
  const struct {
    std::uint8_t dac;
    std::uint8_t widened;
  } cases[] = {{0, 0},    {1, 4},    {5, 20},   {21, 85},
               {42, 170}, {62, 251}, {63, 255}, {0xFF, 255}};  // only the DAC's six bits count
  for (const auto& c : cases) {
    EXPECT_EQ(WidenDacValue(c.dac), c.widened) << int{c.dac};
    EXPECT_EQ(WidenDacColour(DacColour{c.dac, 0, c.dac}), (Rgb8{c.widened, 0, c.widened}));
  }
}

TEST(DisplaySnapshot, TheModeDecidesTheSizeAndTheCursorIsTheBiosOne) {
  Machine machine;
  machine.SetVideoMode(1);
  machine.SetCursorPosition(5, 7);
  DisplaySnapshot snapshot = TakeSnapshot(machine);
  EXPECT_EQ(snapshot.columns, 40);
  EXPECT_EQ(snapshot.rows, 25);
  EXPECT_EQ(snapshot.characterHeight, 16);
  EXPECT_TRUE(snapshot.cursorVisible);
  EXPECT_EQ(snapshot.cursorRow, 5);
  EXPECT_EQ(snapshot.cursorColumn, 7);

  machine.SetVideoMode(3);
  machine.SetTextRows(50);
  PutCell(machine, 49, 79, 'z', 0x1F);
  snapshot = TakeSnapshot(machine);
  EXPECT_EQ(snapshot.rows, 50);
  EXPECT_EQ(snapshot.characterHeight, 8);
  EXPECT_EQ(snapshot.At(49, 79), (ShownCell{'z', 15, 1, false}));
}

TEST(DisplaySnapshot, FollowsTheCursorShapeAndPosition) {
  Machine machine;
  machine.SetVideoMode(3);
  machine.SetCursorPosition(4, 0);
  machine.SetCursorShape(0x0506);
  auto snapshot = TakeSnapshot(machine);
  EXPECT_TRUE(snapshot.cursorVisible);
  EXPECT_EQ(snapshot.cursorRow, 4);
  EXPECT_EQ(snapshot.cursorColumn, 0);
  // The lines the CRTC shows, not the shape as given: near the bottom of a 16-line cell.
  EXPECT_EQ(snapshot.cursorStart, 12);
  EXPECT_EQ(snapshot.cursorEnd, 13);
  machine.SetTextRows(50);
  machine.SetCursorShape(0x0506);
  snapshot = TakeSnapshot(machine);
  EXPECT_EQ(snapshot.cursorStart, 5);
  EXPECT_EQ(snapshot.cursorEnd, 6);
  machine.SetCursorShape(0x2607);
  EXPECT_FALSE(TakeSnapshot(machine).cursorVisible);
}

TEST(DisplaySnapshot, ShowsAGraphicsModeAsABlackTextScreen) {
  Machine machine;
  machine.SetVideoMode(0x13);
  machine.memory().Write(0xA000, 0, 15);
  const auto snapshot = TakeSnapshot(machine);
  EXPECT_FALSE(snapshot.text);
  EXPECT_EQ(snapshot.columns, 80);
  EXPECT_EQ(snapshot.rows, 25);
  ASSERT_EQ(snapshot.cells.size(), 80u * 25u);
  for (const ShownCell& cell : snapshot.cells) ASSERT_EQ(cell, (ShownCell{' ', 0, 0, false}));
  EXPECT_EQ(snapshot.colours[0], (DacColour{0, 0, 0}));
  EXPECT_FALSE(snapshot.cursorVisible);
}

TEST(DisplaySnapshot, ShowsTheMonochromeAttributes) {
  const struct {
    std::uint8_t attribute;
    ShownCell shown;
  } cases[] = {{0x07, {'A', 7, 0, false}}, {0x0F, {'A', 15, 0, false}}, {0x70, {'A', 0, 7, false}},
               {0x01, {'A', 7, 0, true}},  {0x00, {'A', 0, 0, false}},  {0x09, {'A', 15, 0, true}}};
  for (const auto& c : cases) {
    EXPECT_EQ(MonochromeCell('A', c.attribute, true), c.shown) << std::hex << int{c.attribute};
  }
}

TEST(DisplaySnapshot, TheMonochromeModeShowsGreysWhateverTheDacHolds) {
  Machine machine;
  machine.SetVideoMode(7);
  machine.dac().SetRegister(pc::emulated::ColourRegister(7), DacColour{63, 0, 0});
  PutCell(machine, 0, 0, 'R', 0x70);
  const auto snapshot = TakeSnapshot(machine);
  EXPECT_EQ(snapshot.At(0, 0), (ShownCell{'R', 0, 7, false}));
  EXPECT_EQ(snapshot.colours[7], (DacColour{42, 42, 42}));
  EXPECT_EQ(snapshot.colours[15], (DacColour{63, 63, 63}));
}

}  // namespace
}  // namespace player
