/*
 * Compares a picture's 2000 cells with the figures its composition fixes. MeasureFigures first
 * turns the raw bytes into Cell records that know their position, then fills one list of Figure
 * records from three sources: the predicates in CountFigures, the cell patterns in RunFigures, and
 * the column extents and row checks it works out itself. A figure holds when actual equals
 * expected, and Describe puts one into words. The cells are only read, and nothing is kept between
 * calls.
 */
#include "picture_figures.h"

#include <algorithm>
#include <string_view>

#include "program/picture/art_to_cells.h"

namespace picture_figures {

namespace {

constexpr int Columns = picture::PictureColumns;
constexpr int Rows = picture::PictureRows;
// Rows 0 to 18 carry the body of the logo; its loose fragments in rows 19 and 20 have figures of
// their own.
constexpr int LastLogoRow = 18;

// Carries its own position, so that a predicate can judge a cell by place as well as by content
// without seeing the whole picture.
struct Cell {
  std::uint8_t character;
  std::uint8_t attribute;
  int row;
  int column;
};

// The eight character codes that count as drawn. A blank is not among them, whatever its
// attribute. A new drawing character has to be added here too, or the extents and the logo figures
// would pass over it.
bool IsGraphic(std::uint8_t c) {
  return c == 0xDB || c == 0xDC || c == 0xDF || c == 0xB0 || c == 0xB1 || c == 0xB2 || c == 0xFE ||
         c == 0xDE;
}
// Starts at 21h, so a blank is neither text nor graphic.
bool IsText(std::uint8_t c) {
  return c >= 0x21 && c <= 0x7E;
}
bool IsLetter(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// The same two cells as the '**' in the tag's RunFigure, which starts at column 54; if the tag
// moves, both must change.
bool InTag(const Cell& cell) {
  return cell.row == 15 && (cell.column == 56 || cell.column == 57);
}
// These column limits are also expected as the extents of rows 19 and 20 at the end of
// MeasureFigures, so keep the two in step.
bool InFragment(const Cell& cell) {
  return (cell.row == 19 && cell.column >= 15 && cell.column <= 19) ||
         (cell.row == 20 && cell.column >= 14 && cell.column <= 17);
}

// The expected numbers depend on each other. The ten character counts from blanks to text add up
// to all 2000 cells, and so do the five attribute counts: 760 + 686 + 551 + 2 + 1. Raising one
// therefore means lowering another.
struct CountFigure {
  const char* name;
  long expected;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  bool (*counts)(const Cell&);
};

// Every figure that is a number of cells.
const CountFigure CountFigures[] = {
    {"blanks (20h)", 899, [](const Cell& c) { return c.character == 0x20; }},
    {"full blocks (DBh)", 406, [](const Cell& c) { return c.character == 0xDB; }},
    {"lower half blocks (DCh)", 148, [](const Cell& c) { return c.character == 0xDC; }},
    {"upper half blocks (DFh)", 142, [](const Cell& c) { return c.character == 0xDF; }},
    {"light shades (B0h)", 126, [](const Cell& c) { return c.character == 0xB0; }},
    {"medium shades (B1h)", 100, [](const Cell& c) { return c.character == 0xB1; }},
    {"dark shades (B2h)", 90, [](const Cell& c) { return c.character == 0xB2; }},
    {"small squares (FEh)", 6, [](const Cell& c) { return c.character == 0xFE; }},
    {"right half blocks (DEh)", 1, [](const Cell& c) { return c.character == 0xDE; }},
    {"text characters (21h-7Eh)", 82, [](const Cell& c) { return IsText(c.character); }},
    {"upper-case letters", 4,
     [](const Cell& c) { return c.character >= 'A' && c.character <= 'Z'; }},
    {"punctuation outside row 21", 0,
     [](const Cell& c) { return c.row != 21 && IsText(c.character) && !IsLetter(c.character); }},
    {"cells in 01h", 760, [](const Cell& c) { return c.attribute == 0x01; }},
    {"cells in 08h", 686, [](const Cell& c) { return c.attribute == 0x08; }},
    {"cells in 0Fh", 551, [](const Cell& c) { return c.attribute == 0x0F; }},
    {"cells in 18h", 2, [](const Cell& c) { return c.attribute == 0x18; }},
    {"cells in 04h", 1, [](const Cell& c) { return c.attribute == 0x04; }},
    {"blanks in 01h", 163,
     [](const Cell& c) { return c.attribute == 0x01 && c.character == 0x20; }},
    {"blanks in 08h", 184,
     [](const Cell& c) { return c.attribute == 0x08 && c.character == 0x20; }},
    {"blanks in 0Fh", 551,
     [](const Cell& c) { return c.attribute == 0x0F && c.character == 0x20; }},
    {"blanks in 18h", 0, [](const Cell& c) { return c.attribute == 0x18 && c.character == 0x20; }},
    {"blanks in 04h", 1, [](const Cell& c) { return c.attribute == 0x04 && c.character == 0x20; }},
    {"blue drawn cells of the logo", 521,
     [](const Cell& c) { return IsGraphic(c.character) && c.attribute == 0x01; }},
    {"grey drawn cells of the logo", 498,
     [](const Cell& c) { return IsGraphic(c.character) && c.attribute == 0x08; }},
    {"drawn cells in neither 01h nor 08h", 0,
     [](const Cell& c) {
       // With this at 0, the blue and grey counts cover all drawn cells: 521 + 498 = 1019, the sum
       // of the eight graphic character counts.
       return IsGraphic(c.character) && c.attribute != 0x01 && c.attribute != 0x08;
     }},
    {"text in rows 0-18 outside the tag", 0,
     [](const Cell& c) { return c.row <= LastLogoRow && IsText(c.character) && !InTag(c); }},
    {"text outside rows 19, 21, 22 and the tag", 0,
     [](const Cell& c) {
       return IsText(c.character) && c.row != 19 && c.row != 21 && c.row != 22 && !InTag(c);
     }},
    {"drawn cells right of column 59 in rows 15-18", 0,
     [](const Cell& c) {
       // Rejects text as well as graphics here, since anything but a blank counts.
       return c.row >= 15 && c.row <= LastLogoRow && c.column > 59 && c.character != 0x20;
     }},
    {"drawn cells of rows 19-20 outside their fragments", 0,
     [](const Cell& c) {
       // The credit line shares row 19 but is made of letters, so IsGraphic keeps it out of this
       // count.
       return (c.row == 19 || c.row == 20) && IsGraphic(c.character) && !InFragment(c);
     }},
    {"fragment cells of rows 19-20 not in 01h", 0,
     [](const Cell& c) { return InFragment(c) && c.character != 0x20 && c.attribute != 0x01; }},
    {"cells of row 21 not in 01h", 0,
     [](const Cell& c) { return c.row == 21 && c.attribute != 0x01; }},
    {"cells of rows 21-22 outside their lines that are not blank", 0,
     [](const Cell& c) {
       // The limits follow from the lines' lengths: 34 characters from column 23 end at 56, and 42
       // characters from column 19 end at 60.
       return c.character != 0x20 && ((c.row == 21 && (c.column < 23 || c.column > 56)) ||
                                      (c.row == 22 && (c.column < 19 || c.column > 60)));
     }},
    {"blanks of row 22's line in neither 01h nor 08h", 0,
     [](const Cell& c) {
       return c.row == 22 && c.column >= 19 && c.column <= 60 && c.character == 0x20 &&
              c.attribute != 0x01 && c.attribute != 0x08;
     }},
    {"cells of rows 23-24 other than blanks in 0Fh", 0,
     [](const Cell& c) { return c.row >= 23 && !(c.character == 0x20 && c.attribute == 0x0F); }},
};

// Runs of cells fixed one by one. In glyphs '*' stands for any letter; in attributes '?' for any
// attribute and '+' for 01h or 08h.
struct RunFigure {
  const char* name;
  int row;
  int column;
  // UTF-8, so a block character takes three bytes here but stands for one cell.
  const char8_t* glyphs;
  // One pattern character for each cell, not for each byte of glyphs; it must be at least as long
  // as the decoded run, because MeasureRun indexes it by cell.
  const char* attributes;
};

const RunFigure RunFigures[] = {
    {"first two cells of row 0", 0, 0, u8"  ", "br"},
    {"right half block at row 0 column 62", 0, 62, u8"▐", "g"},
    {"small square at row 1 column 6", 1, 6, u8"■", "g"},
    {"small square at row 3 column 5", 3, 5, u8"■", "g"},
    {"small square at row 3 column 75", 3, 75, u8"■", "g"},
    {"small square at row 18 column 32", 18, 32, u8"■", "g"},
    {"small square at row 18 column 53", 18, 53, u8"■", "b"},
    {"small square at row 20 column 14", 20, 14, u8"■", "b"},
    {"typical run, row 5 columns 30-45", 5, 30, u8"█████▓▒▒░░░░ ░░▒", "bbbbbbbbbbbbwbgg"},
    {"tag in its blue shape, row 15 columns 54-59", 15, 54, u8"██**█▄", "bbttbb"},
    {"credit line, row 19 columns 27-51", 19, 27, u8" ****** **** *********** ",
     "?bbbbbbwggggwbbbbbbbbbbb?"},
    {"row 21", 21, 23, u8"it's not like we need a baby boom.",
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
    {"row 22", 22, 19, u8"what i need is a BABE boom or a boomy babe",
     "bbbb+b+bbbb+bb+b+bbbb+bbbb+bb+b+bbbbb+bbbb"},
};

// Names the five attributes whose expected counts make up the whole picture; any other value in a
// differing cell gets the general wording.
const char* AttributeName(std::uint8_t attribute) {
  switch (attribute) {
    case 0x01:
      return "01h";
    case 0x08:
      return "08h";
    case 0x0F:
      return "0Fh";
    case 0x18:
      return "18h";
    case 0x04:
      return "04h";
    default:
      return "another attribute";
  }
}

// The wildcards are settled first, so only attribute letters reach LetterToAttribute.
bool AttributeFits(char pattern, std::uint8_t attribute) {
  if (pattern == '?') return true;
  if (pattern == '+') return attribute == 0x01 || attribute == 0x08;
  return picture::art_detail::LetterToAttribute(pattern) == attribute;
}

// Walks the pattern and the picture side by side and counts the cells where the glyph or the
// attribute differs. Expected is 0, and a cell that is wrong in both still counts once.
Figure MeasureRun(const RunFigure& run, const std::uint8_t* cells) {
  Figure figure{std::string("cells of the ") + run.name + " that differ", 0, 0, {}};
  const std::u8string_view glyphs(run.glyphs);
  std::size_t at = 0;
  for (int i = 0; at < glyphs.size(); ++i) {
    const auto decoded = picture::art_detail::DecodeUtf8(glyphs.data() + at);
    // Two positions advance at different speeds: for a full block, at moves on by 3 bytes while i
    // moves on by 1 cell.
    at += decoded.length;
    const int column = run.column + i;
    // Row 5, column 30 is cell 430, so its character is byte 860 and its attribute byte 861. A run
    // must end within its row, or it would go on into the next one.
    const std::uint8_t character = cells[2 * (run.row * Columns + column)];
    const std::uint8_t attribute = cells[2 * (run.row * Columns + column) + 1];
    const bool glyph_fits = decoded.code_point == U'*'
                                ? IsLetter(character)
                                : picture::art_detail::GlyphToCode(decoded.code_point) == character;
    if (glyph_fits && AttributeFits(run.attributes[i], attribute)) continue;
    // The old value is tested, so only the first differing cell is described while all of them are
    // counted.
    if (figure.actual++ == 0) {
      figure.detail = "first at row " + std::to_string(run.row) + " column " +
                      std::to_string(column) + ": character " + std::to_string(character) + " in " +
                      AttributeName(attribute);
    }
  }
  return figure;
}

std::vector<Cell> AllCells(const std::uint8_t* cells) {
  std::vector<Cell> all;
  for (int row = 0; row < Rows; ++row) {
    for (int column = 0; column < Columns; ++column) {
      const int at = 2 * (row * Columns + column);
      all.push_back({cells[at], cells[at + 1], row, column});
    }
  }
  return all;
}

// Where the drawn cells of some rows begin and end.
struct Extent {
  // Stays -1 when the rows hold no drawn cell. As no expected column is negative, such a figure
  // shows up as off.
  long first = -1;
  long last = -1;
};

// Both row limits are included. Text is passed over, so the credit line does not widen the extent
// of row 19.
Extent DrawnExtent(const std::vector<Cell>& all, int first_row, int last_row) {
  Extent extent;
  for (const Cell& c : all) {
    if (c.row < first_row || c.row > last_row || !IsGraphic(c.character)) continue;
    // The first drawn cell is taken as it is, because -1 would otherwise win every comparison; for
    // the maximum below, -1 is already a fitting start.
    if (extent.first < 0 || c.column < extent.first) extent.first = c.column;
    extent.last = std::max<long>(extent.last, c.column);
  }
  return extent;
}

}  // namespace

std::vector<Figure> MeasureFigures(const std::uint8_t* cells) {
  const std::vector<Cell> all = AllCells(cells);
  std::vector<Figure> figures;
  for (const CountFigure& count : CountFigures) {
    figures.push_back(
        {count.name, count.expected, std::count_if(all.begin(), all.end(), count.counts), {}});
  }
  for (const RunFigure& run : RunFigures) figures.push_back(MeasureRun(run, cells));

  // Includes the fragment rows 19 and 20, unlike the per-row colour checks below, which stop at
  // LastLogoRow.
  const Extent logo = DrawnExtent(all, 0, 20);
  const Extent bottom = DrawnExtent(all, 15, LastLogoRow);
  const Extent row19 = DrawnExtent(all, 19, 19);
  const Extent row20 = DrawnExtent(all, 20, 20);
  figures.push_back({"leftmost drawn column of the logo", 0, logo.first, {}});
  figures.push_back({"rightmost drawn column of the logo", 79, logo.last, {}});
  figures.push_back({"rightmost drawn column of rows 15-18", 59, bottom.last, {}});
  figures.push_back({"first column of row 19's fragment", 15, row19.first, {}});
  figures.push_back({"last column of row 19's fragment", 19, row19.last, {}});
  figures.push_back({"first column of row 20's fragment", 14, row20.first, {}});
  figures.push_back({"last column of row 20's fragment", 17, row20.last, {}});

  // These two count rows, not cells: if rows 4 and 9 had no blue drawn cell, actual would be 2 and
  // the detail "first row 4".
  Figure without_blue{"logo rows 0-18 without a blue drawn cell", 0, 0, {}};
  Figure without_grey{"logo rows 0-18 without a grey drawn cell", 0, 0, {}};
  for (int row = 0; row <= LastLogoRow; ++row) {
    auto drawn_in = [&](std::uint8_t attribute) {
      return std::any_of(all.begin(), all.end(), [&](const Cell& c) {
        return c.row == row && IsGraphic(c.character) && c.attribute == attribute;
      });
    };
    // The pairs hold pointers, so the counting reaches the two figures themselves and not copies
    // of them.
    for (auto [figure, attribute] :
         {std::pair{&without_blue, 0x01}, std::pair{&without_grey, 0x08}}) {
      if (drawn_in(static_cast<std::uint8_t>(attribute))) continue;
      if (figure->actual++ == 0) figure->detail = "first row " + std::to_string(row);
    }
  }
  // Added only after the loop, because push_back copies the figure and later counts would not
  // reach the copy.
  figures.push_back(without_blue);
  figures.push_back(without_grey);
  return figures;
}

std::string Describe(const Figure& figure) {
  std::string text = figure.name + ": expected " + std::to_string(figure.expected) + ", got " +
                     std::to_string(figure.actual);
  // The sign chooses the wording: 3 where 0 is expected gives "(3 too many)", and an exact match
  // adds nothing.
  const long difference = figure.actual - figure.expected;
  if (difference > 0) text += " (" + std::to_string(difference) + " too many)";
  if (difference < 0) text += " (" + std::to_string(-difference) + " short)";
  if (!figure.detail.empty()) text += "; " + figure.detail;
  return text;
}

}  // namespace picture_figures
