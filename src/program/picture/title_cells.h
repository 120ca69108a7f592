// The title picture converted at compile time; a faulty drawing stops the build here.
#pragma once

#include "program/picture/art_to_cells.h"
#include "program/picture/title_art.h"

namespace picture {

inline constexpr ConvertedArt TitleCells = ArtToCells(TitleArt, TitleAttributes);

static_assert(TitleCells.fault != ArtFault::MissingFrame,
              "title art: a line does not start and end with '|'");
static_assert(TitleCells.fault != ArtFault::RowWidth, "title art: a line is not 80 cells wide");
static_assert(TitleCells.fault != ArtFault::RowCount, "title art: there are not 25 lines");
static_assert(TitleCells.fault != ArtFault::BadUtf8, "title art: the text is not valid UTF-8");
static_assert(TitleCells.fault != ArtFault::UnknownGlyph,
              "title art: a glyph that is neither block graphics nor printable ASCII");
static_assert(TitleCells.fault != ArtFault::UnknownAttribute,
              "title attributes: a letter other than b, g, w, t, r");
// On a fault these two show where, as "(row == -1)" and "(column == -1)".
static_assert(TitleCells.faultRow == -1, "title art: the fault above is on this row");
static_assert(TitleCells.faultColumn == -1, "title art: the fault above is at this column");

}  // namespace picture
