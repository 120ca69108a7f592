#include "player/pixels/text_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "font_fixtures.h"

namespace {

using namespace player;
using namespace player::pixels;
using pc::emulated::DacColour;

// Glyphs that show the rules: a light shade's dot pattern, a lower half block, a box line, and
// glyphs whose rightmost dot is set on every row on either side of the C0h-DFh range.
std::uint8_t FixtureRow(int glyph, int row) {
  switch (glyph) {
    case 0xB0:
      return row % 2 == 0 ? 0x88 : 0x22;
    case 0xDC:
      return row >= 8 ? 0xFF : 0x00;
    case 0xC4:
      return row == 7 ? 0xFF : 0x00;
    case 0xBF:
    case 0xC0:
    case 0xDF:
    case 0xE0:
      return 0x01;
    case 'X':
      return 0x81;
    default:
      return 0x00;
  }
}

Font FixtureFont(int height = 16) {
  return ParsePsf(pixel_tests::MakePsf1(height, FixtureRow));
}

DisplaySnapshot OneCellScreen(std::uint8_t character, std::uint8_t foreground,
                              std::uint8_t background) {
  DisplaySnapshot screen;
  screen.columns = 2;
  screen.rows = 1;
  screen.cells = {ShownCell{character, foreground, background, false}, ShownCell{}};
  for (int c = 0; c < 16; ++c) {
    screen.colours[c] = DacColour{static_cast<std::uint8_t>(c * 4), static_cast<std::uint8_t>(c),
                                  static_cast<std::uint8_t>(63 - c)};
  }
  return screen;
}

// The cell at column 0 as rows of text: '#' for the foreground, '.' for the background.
std::vector<std::string> CellPicture(const IndexedImage& image, std::uint8_t foreground,
                                     std::uint8_t background, int height = 16) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < CellWidth; ++x) {
      const Rgb8 colour = image.At(x, y);
      row += colour == image.palette[foreground]   ? '#'
             : colour == image.palette[background] ? '.'
                                                   : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(TextRenderer, DrawsTheLightShadeDotForDotWithABackgroundNinthColumn) {
  const auto image = RenderText(OneCellScreen(0xB0, 1, 0), FixtureFont());
  const auto cell = CellPicture(image, 1, 0);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(cell[y], y % 2 == 0 ? "#...#...." : "..#...#..") << "row " << y;
  }
}

TEST(TextRenderer, JoinsTheLowerHalfBlockAcrossTheNinthColumn) {
  const auto cell = CellPicture(RenderText(OneCellScreen(0xDC, 8, 0), FixtureFont()), 8, 0);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(cell[y], y >= 8 ? "#########" : ".........") << y;
}

TEST(TextRenderer, RepeatsTheEighthColumnOnlyForC0hToDFh) {
  const struct {
    std::uint8_t character;
    const char* row;
  } cases[] = {{0xBF, ".......#."}, {0xC0, ".......##"}, {0xC4, "#########"},
               {0xDF, ".......##"}, {0xE0, ".......#."}, {'X', "#......#."}};
  for (const auto& c : cases) {
    const auto cell =
        CellPicture(RenderText(OneCellScreen(c.character, 1, 0), FixtureFont()), 1, 0);
    EXPECT_EQ(cell[7], c.row) << std::hex << int{c.character};
  }
}

TEST(TextRenderer, ShowsForegroundAndBackgroundInTheirDacColoursWidened) {
  DisplaySnapshot screen = OneCellScreen('X', 14, 1);
  screen.colours[14] = DacColour{63, 0, 21};
  screen.colours[1] = DacColour{5, 5, 40};
  const auto image = RenderText(screen, FixtureFont());
  EXPECT_EQ(image.At(0, 3), (Rgb8{255, 0, 85}));   // a dot of the X
  EXPECT_EQ(image.At(1, 3), (Rgb8{20, 20, 162}));  // beside it: the background
  EXPECT_EQ(image.At(8, 3), (Rgb8{20, 20, 162}));
}

TEST(TextRenderer, DrawsTheCursorOverItsScanLinesInTheCellsForeground) {
  const struct {
    int start, end, height;
    int firstLine, lastLine;  // -1: none drawn
  } cases[] = {
      {5, 6, 16, 5, 6},      // the exit shape 0506h
      {6, 7, 8, 6, 7},       // an 8-line cell's underline
      {14, 31, 16, 14, 15},  // lines past the cell's last are cut off, not scaled
      {0, 15, 16, 0, 15},    // a full block
      {16, 20, 16, -1, -1},  // wholly below the cell
  };
  for (const auto& c : cases) {
    DisplaySnapshot screen = OneCellScreen(' ', 7, 0);
    screen.characterHeight = c.height;
    screen.cursorVisible = true;
    screen.cursorStart = c.start;
    screen.cursorEnd = c.end;
    const auto cell = CellPicture(RenderText(screen, FixtureFont(c.height)), 7, 0, c.height);
    for (int y = 0; y < c.height; ++y) {
      const bool lit = y >= c.firstLine && y <= c.lastLine;
      EXPECT_EQ(cell[y], lit ? "#########" : ".........")
          << "shape " << c.start << "-" << c.end << " line " << y;
    }
  }
}

TEST(TextRenderer, DrawsNoCursorWhenItIsHiddenAndOnlyItsOwnCell) {
  DisplaySnapshot screen = OneCellScreen(' ', 7, 0);
  screen.cursorStart = 0;
  screen.cursorEnd = 15;
  const auto hidden = RenderText(screen, FixtureFont());
  screen.cursorVisible = true;
  screen.cursorColumn = 1;
  const auto shown = RenderText(screen, FixtureFont());
  EXPECT_EQ(ChangedRect(hidden, shown), (Rect{9, 0, 9, 16}));
}

TEST(TextRenderer, HalvesASixteenLineFontForEightLineCells) {
  const Font fitted = FitFontToHeight(FixtureFont(16), 8);
  EXPECT_EQ(fitted.height, 8);
  EXPECT_EQ(fitted.RowBits(0xB0, 0), 0xAA);  // rows 0 and 1 merged
  EXPECT_EQ(fitted.RowBits(0xDC, 3), 0x00);
  EXPECT_EQ(fitted.RowBits(0xDC, 4), 0xFF);
  EXPECT_EQ(fitted.RowBits(0xC4, 3), 0xFF);  // row 7 lands in row 3
}

TEST(TextImage, FindsTheRectangleOfChangedColoursEvenWhenOnlyThePaletteChanged) {
  DisplaySnapshot screen;
  screen.columns = 4;
  screen.rows = 2;
  screen.cells.assign(8, ShownCell{' ', 7, 0, false});
  screen.cells[6] = ShownCell{' ', 7, 3, false};
  const auto before = RenderText(screen, FixtureFont());
  screen.colours[3] = DacColour{1, 2, 3};
  const auto after = RenderText(screen, FixtureFont());
  EXPECT_FALSE(LookAlike(before, after));
  EXPECT_EQ(ChangedRect(before, after), (Rect{18, 16, 9, 16}));
  screen.colours[5] = DacColour{9, 9, 9};  // a colour nothing shows
  EXPECT_TRUE(LookAlike(after, RenderText(screen, FixtureFont())));
  EXPECT_TRUE(ChangedRect(after, RenderText(screen, FixtureFont())).empty());
}

}  // namespace
