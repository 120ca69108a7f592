// Console fonts in the PC Screen Font formats (versions 1 and 2), read from memory. Reading them
// from files is psf_file.h's, apart because it needs zlib.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace player::pixels {

struct FontError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Font {
  int width = 0;   // dots per glyph row
  int height = 0;  // rows per glyph
  int glyphCount = 0;
  int bytesPerRow = 0;
  std::vector<std::uint8_t> bitmaps;  // glyph after glyph, row after row, leftmost dot in bit 7
  // Per glyph, the single code points its Unicode table gives it; empty without a table.
  std::vector<std::vector<char32_t>> unicode;

  bool Dot(int glyph, int row, int column) const {
    const std::size_t at =
        (static_cast<std::size_t>(glyph) * height + row) * bytesPerRow + column / 8;
    return (bitmaps[at] >> (7 - column % 8) & 1) != 0;
  }
  // The first byte of a glyph row; for 8-dot fonts, the whole row.
  std::uint8_t RowBits(int glyph, int row) const {
    return bitmaps[(static_cast<std::size_t>(glyph) * height + row) * bytesPerRow];
  }
};

// Throws FontError, saying what is wrong, for anything that is not a whole PSF font.
Font ParsePsf(std::span<const std::uint8_t> bytes);

}  // namespace player::pixels
