#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "program/picture/screen_picture.h"
#include "program/picture/title_cells.h"
#include "picture_figures.h"

namespace {

const std::uint8_t* LinkedCells() {
  return picture::ScreenPicture.bytes + picture::PictureHeaderBytes;
}

// One line per figure that is off, each saying by how much.
TEST(TitlePicture, HoldsEveryFigureOfItsComposition) {
  for (const picture_figures::Figure& figure : picture_figures::MeasureFigures(LinkedCells())) {
    if (figure.actual != figure.expected) ADD_FAILURE() << picture_figures::Describe(figure);
  }
}

struct Mutation {
  const char* name;
  int row;
  int column;
  std::uint8_t was_character;
  std::uint8_t was_attribute;
  std::uint8_t character;
  std::uint8_t attribute;
  std::map<std::string, long> off;  // figure name -> how far it is then off
};

// The checker itself: one changed cell puts exactly the figures it touches off, by its amount.
TEST(TitlePictureFigures, NameEveryFigureThatOneChangedCellPutsOff) {
  const Mutation mutations[] = {
      {"a blank of row 23 turned blue",
       23,
       0,
       0x20,
       0x0F,
       0x20,
       0x01,
       {{"cells in 01h", 1},
        {"cells in 0Fh", -1},
        {"blanks in 01h", 1},
        {"blanks in 0Fh", -1},
        {"cells of rows 23-24 other than blanks in 0Fh", 1}}},
      {"a sparkle put out",
       1,
       6,
       0xFE,
       0x08,
       0x20,
       0x08,
       {{"blanks (20h)", 1},
        {"small squares (FEh)", -1},
        {"blanks in 08h", 1},
        {"grey drawn cells of the logo", -1},
        {"cells of the small square at row 1 column 6 that differ", 1}}},
      {"a block beyond column 59 under the logo",
       16,
       60,
       0x20,
       0x0F,
       0xDB,
       0x01,
       {{"blanks (20h)", -1},
        {"full blocks (DBh)", 1},
        {"cells in 01h", 1},
        {"cells in 0Fh", -1},
        {"blanks in 0Fh", -1},
        {"blue drawn cells of the logo", 1},
        {"drawn cells right of column 59 in rows 15-18", 1},
        {"rightmost drawn column of rows 15-18", 1}}},
  };
  for (const Mutation& mutation : mutations) {
    std::uint8_t cells[picture::PictureCellBytes];
    std::memcpy(cells, LinkedCells(), sizeof cells);
    const int at = 2 * (mutation.row * picture::PictureColumns + mutation.column);
    ASSERT_EQ(cells[at], mutation.was_character) << mutation.name << ": the art has moved on";
    ASSERT_EQ(cells[at + 1], mutation.was_attribute) << mutation.name << ": the art has moved on";
    cells[at] = mutation.character;
    cells[at + 1] = mutation.attribute;
    std::map<std::string, long> off;
    for (const picture_figures::Figure& figure : picture_figures::MeasureFigures(cells)) {
      if (figure.actual != figure.expected) off[figure.name] = figure.actual - figure.expected;
    }
    EXPECT_EQ(off, mutation.off) << mutation.name;
  }
}

}  // namespace
