// Small PSF fonts made in memory, so the font reader and the renderer can be tested on glyphs
// whose every dot is known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixel_tests {

// A PSF1 font of 256 glyphs 8 dots wide; glyph g's row r is `rowBits(g, r)`. With `unicode`, a
// table giving glyph g the one code point `unicode[g]` (and a two-code sequence for glyph 0).
std::vector<std::uint8_t> MakePsf1(int height, std::uint8_t (*rowBits)(int glyph, int row),
                                   const std::vector<char32_t>& unicode = {});

// The same in PSF2, any width up to 16.
std::vector<std::uint8_t> MakePsf2(int width, int height, int glyphs,
                                   std::uint8_t (*rowBits)(int glyph, int row),
                                   const std::vector<char32_t>& unicode = {});

// Row bits that spell out the glyph number and row, so that any mix-up of glyphs shows.
std::uint8_t NumberedRow(int glyph, int row);

void AppendUtf8(std::vector<std::uint8_t>& out, char32_t code);

// Writes `bytes` to `path`, gzip-compressed; returns false on failure.
bool WriteGzip(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace pixel_tests
