#include "player/terminal/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>

namespace player::terminal {
namespace {

// The C library's own code page 437 table, for the range it maps to characters.
char32_t SystemCp437(std::uint8_t byte) {
  iconv_t converter = iconv_open("UTF-32LE", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inPointer = in;
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = 4;
  iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Cp437, PrintableAndUpperHalfMatchTheSystemTable) {
  ASSERT_NE(SystemCp437('A'), 0u) << "the C library has no CP437 converter";
  for (int c = 0x20; c < 0x7F; ++c) EXPECT_EQ(Cp437ToUnicode(c), SystemCp437(c)) << c;
  for (int c = 0x80; c < 0x100; ++c) {
    EXPECT_EQ(Cp437ToUnicode(c), SystemCp437(c)) << std::hex << c;
  }
}

TEST(Cp437, ControlRangeShowsItsPictures) {
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {{0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x07, U'\u2022'},
               {0x0A, U'\u25D9'}, {0x0F, U'\u263C'}, {0x10, U'\u25BA'}, {0x1B, U'\u2190'},
               {0x1F, U'\u25BC'}, {0x7F, U'\u2302'}};
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, EveryGlyphButTheTwoBlanksIsDistinctAndMapsBack) {
  std::set<char32_t> seen;
  for (int c = 1; c < 256; ++c) {
    EXPECT_TRUE(seen.insert(Cp437ToUnicode(c)).second) << c;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(c)), c) << c;
  }
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign is not in the code page
}

TEST(Cp437, Utf8OfBoxAndBlockGlyphs) {
  EXPECT_EQ(Cp437Utf8(0xDB), "\xE2\x96\x88");
  EXPECT_EQ(Cp437Utf8(0xC9), "\xE2\x95\x94");
  EXPECT_EQ(Cp437Utf8(0x82), "\xC3\xA9");
  EXPECT_EQ(Cp437Utf8('x'), "x");
}

}  // namespace
}  // namespace player::terminal
