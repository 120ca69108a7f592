// The PSF reader over any bytes: a FontError or a font whose fields agree with its glyph data.
#include "fuzz_check.h"
#include "player/pixels/psf_font.h"

using namespace player::pixels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Font font;
  try {
    font = ParsePsf({data, size});
  } catch (const FontError&) {
    return 0;
  }
  fuzz::Check(font.width >= 1 && font.width <= 64 && font.height >= 1 && font.height <= 64,
              "a glyph size out of range");
  fuzz::Check(font.glyphCount >= 1 && font.bytesPerRow == (font.width + 7) / 8,
              "a glyph count or row length out of range");
  fuzz::Check(font.bitmaps.size() ==
                  static_cast<std::size_t>(font.glyphCount) * font.height * font.bytesPerRow,
              "the glyph data is not the size the header gives");
  fuzz::Check(
      font.unicode.empty() || font.unicode.size() == static_cast<std::size_t>(font.glyphCount),
      "a Unicode table not of one entry a glyph");
  fuzz::Check(font.bitmaps.size() <= size, "more glyph data than input");
  // The last dot of the last glyph is there to be read.
  [[maybe_unused]] volatile bool dot =
      font.Dot(font.glyphCount - 1, font.height - 1, font.width - 1);
  return 0;
}
