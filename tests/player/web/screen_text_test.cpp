#include "player/web/screen_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using player::DisplaySnapshot;
using player::web::ScreenText;

// A blank 80x25 screen, white (7) on black (0), colour 1 dark blue.
DisplaySnapshot BlankScreen() {
  DisplaySnapshot screen;
  screen.cells.resize(80 * 25);
  screen.colours[1] = {5, 5, 40};
  screen.colours[7] = {42, 42, 42};
  return screen;
}

void Write(DisplaySnapshot& screen, int row, int column, std::string_view text, int colour) {
  for (const char c : text) {
    auto& cell = screen.cells[static_cast<std::size_t>(row) * 80 + column++];
    cell.character = static_cast<std::uint8_t>(c);
    cell.foreground = static_cast<std::uint8_t>(colour);
  }
}

TEST(ScreenText, GivesTheRowsWithTextOneALine) {
  DisplaySnapshot screen = BlankScreen();
  Write(screen, 0, 0, "first line", 1);
  Write(screen, 3, 2, "after a blank row", 7);
  EXPECT_EQ(ScreenText(screen), "first line\n  after a blank row");
}

TEST(ScreenText, LeavesOutTextInItsBackgroundsColour) {
  // Written in colour 1 while the DAC holds it black, as before a fade-in.
  DisplaySnapshot screen = BlankScreen();
  Write(screen, 0, 0, "hidden", 1);
  Write(screen, 1, 0, "shown", 7);
  screen.colours[1] = {};
  EXPECT_EQ(ScreenText(screen), "shown");
  screen.colours[1] = {0, 0, 1};
  EXPECT_EQ(ScreenText(screen), "hidden\nshown");
}

TEST(ScreenText, CountsCharactersOutsideAsciiAsSpaces) {
  DisplaySnapshot screen = BlankScreen();
  Write(screen, 0, 0,
        "\xDB\xDB"
        "ab\xB0"
        "c\xDB",
        7);
  EXPECT_EQ(ScreenText(screen), "  ab c");
  Write(screen, 0, 0, "\xDB\xDB\xDB\xDB\xDB\xDB\xDB", 7);
  EXPECT_EQ(ScreenText(screen), "");
}

TEST(ScreenText, IsEmptyInAGraphicsMode) {
  DisplaySnapshot screen = BlankScreen();
  Write(screen, 0, 0, "text", 7);
  screen.text = false;
  EXPECT_EQ(ScreenText(screen), "");
}

TEST(ScreenTextWatch, TellsWhenTheTextChanges) {
  player::web::ScreenTextWatch watch;
  DisplaySnapshot screen = BlankScreen();
  EXPECT_FALSE(watch.Update(screen));  // blank, as at the start
  Write(screen, 0, 0, "message", 1);
  screen.colours[1] = {};
  EXPECT_FALSE(watch.Update(screen));  // written in black on black
  screen.colours[1] = {0, 0, 4};
  ASSERT_TRUE(watch.Update(screen));  // fading in
  EXPECT_EQ(watch.text(), "message");
  screen.colours[1] = {5, 5, 40};
  EXPECT_FALSE(watch.Update(screen));  // brighter, the same text
  Write(screen, 0, 0, "massage", 1);
  ASSERT_TRUE(watch.Update(screen));
  EXPECT_EQ(watch.text(), "massage");
  screen.text = false;
  ASSERT_TRUE(watch.Update(screen));
  EXPECT_EQ(watch.text(), "");
}

}  // namespace
