#include "player/pixels/psf_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "font_fixtures.h"
#include "missing_part.h"
#include "player/pixels/psf_file.h"
#include "temp_folder.h"

namespace {

using namespace player::pixels;
using pixel_tests::MakePsf1;
using pixel_tests::MakePsf2;
using pixel_tests::NumberedRow;

// One-, two- and three-byte UTF-8 among them; with `astral`, four-byte too (PSF2 only).
std::vector<char32_t> SomeCodes(int glyphs, bool astral = false) {
  std::vector<char32_t> codes;
  for (int g = 0; g < glyphs; ++g) {
    codes.push_back(g % 3 == 0 ? U'A' + g % 26 : g % 3 == 1 ? 0xA0 + g : 0x2500 + g);
  }
  if (astral) codes[3] = 0x1F600;
  return codes;
}

void ExpectGlyphs(const Font& font, int glyphs, int height) {
  ASSERT_EQ(font.glyphCount, glyphs);
  ASSERT_EQ(font.height, height);
  for (int g = 0; g < glyphs; ++g) {
    for (int row = 0; row < height; ++row) {
      ASSERT_EQ(font.RowBits(g, row), NumberedRow(g, row)) << "glyph " << g << " row " << row;
    }
  }
}

TEST(PsfFont, ReadsPsf1WithoutATable) {
  const Font font = ParsePsf(MakePsf1(14, NumberedRow));
  EXPECT_EQ(font.width, 8);
  ExpectGlyphs(font, 256, 14);
  EXPECT_TRUE(font.unicode.empty());
}

TEST(PsfFont, ReadsPsf1WithATableAndSkipsSequences) {
  const auto codes = SomeCodes(256);
  const Font font = ParsePsf(MakePsf1(16, NumberedRow, codes));
  ExpectGlyphs(font, 256, 16);
  ASSERT_EQ(font.unicode.size(), 256u);
  EXPECT_EQ(font.unicode[0], std::vector<char32_t>{codes[0]});
  EXPECT_EQ(font.unicode[0xDB], std::vector<char32_t>{codes[0xDB]});
}

TEST(PsfFont, ReadsPsf2WithoutATable) {
  const Font font = ParsePsf(MakePsf2(8, 16, 300, NumberedRow));
  EXPECT_EQ(font.width, 8);
  ExpectGlyphs(font, 300, 16);
  EXPECT_TRUE(font.unicode.empty());
}

TEST(PsfFont, ReadsPsf2WithATableInUtf8) {
  const auto codes = SomeCodes(256, true);
  const Font font = ParsePsf(MakePsf2(8, 16, 256, NumberedRow, codes));
  ASSERT_EQ(font.unicode.size(), 256u);
  for (int g = 0; g < 256; ++g) {
    EXPECT_EQ(font.unicode[g], std::vector<char32_t>{codes[g]}) << "glyph " << g;
  }
}

TEST(PsfFont, ReadsWideGlyphRowsOfMoreThanOneByte) {
  const Font font = ParsePsf(MakePsf2(12, 10, 256, NumberedRow));
  EXPECT_EQ(font.width, 12);
  EXPECT_EQ(font.bytesPerRow, 2);
  // Second byte 0xA1: dots 8-11 read from it, most significant bit first.
  EXPECT_TRUE(font.Dot(5, 3, 8));
  EXPECT_FALSE(font.Dot(5, 3, 9));
  EXPECT_TRUE(font.Dot(5, 3, 10));
  EXPECT_EQ(font.RowBits(5, 3), NumberedRow(5, 3));
}

struct BrokenFont {
  const char* what;
  std::vector<std::uint8_t> bytes;
};

std::vector<BrokenFont> BrokenFonts() {
  std::vector<BrokenFont> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not a font", {'P', 'N', 'G', 0, 1, 2, 3, 4}});
  auto psf1 = MakePsf1(16, NumberedRow);
  psf1.resize(psf1.size() - 1);
  cases.push_back({"psf1 glyphs cut short", psf1});
  auto psf1Zero = MakePsf1(16, NumberedRow);
  psf1Zero[3] = 0;
  cases.push_back({"psf1 height 0", psf1Zero});
  auto psf1Table = MakePsf1(16, NumberedRow, SomeCodes(256));
  psf1Table.resize(psf1Table.size() - 3);
  cases.push_back({"psf1 table cut short", psf1Table});
  auto psf2 = MakePsf2(8, 16, 256, NumberedRow);
  psf2.resize(psf2.size() - 16);
  cases.push_back({"psf2 glyphs cut short", psf2});
  cases.push_back(
      {"psf2 header cut short", std::vector<std::uint8_t>(psf2.begin(), psf2.begin() + 20)});
  auto psf2Size = MakePsf2(8, 16, 256, NumberedRow);
  psf2Size[20] = 15;  // bytes per glyph that do not match 8x16
  cases.push_back({"psf2 glyph size mismatch", psf2Size});
  auto psf2Table = MakePsf2(8, 16, 256, NumberedRow, SomeCodes(256));
  psf2Table.pop_back();
  cases.push_back({"psf2 table without its last separator", psf2Table});
  auto psf2Utf8 = MakePsf2(8, 16, 256, NumberedRow, SomeCodes(256));
  psf2Utf8[32 + 256 * 16] = 0x80;  // a continuation byte where a character should start
  cases.push_back({"psf2 table with bad UTF-8", psf2Utf8});
  return cases;
}

TEST(PsfFont, RejectsBrokenFontsWithAReason) {
  for (const auto& broken : BrokenFonts()) {
    try {
      ParsePsf(broken.bytes);
      ADD_FAILURE() << broken.what << ": accepted";
    } catch (const FontError& error) {
      EXPECT_GT(std::string(error.what()).size(), 5u) << broken.what;
    }
  }
}

class FontFiles : public pixel_tests::TempFolderTest {};

TEST_F(FontFiles, ReadsGzipAndPlainFilesAlike) {
  const auto bytes = MakePsf2(8, 16, 256, NumberedRow, SomeCodes(256));
  ASSERT_TRUE(pixel_tests::WriteGzip(File("font.psf.gz"), bytes));
  std::ofstream(File("font.psf"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const Font packed = LoadPsfFile(File("font.psf.gz"));
  const Font plain = LoadPsfFile(File("font.psf"));
  ExpectGlyphs(packed, 256, 16);
  EXPECT_EQ(packed.bitmaps, plain.bitmaps);
  EXPECT_EQ(packed.unicode, plain.unicode);
}

TEST_F(FontFiles, NamesTheFileWhenItIsMissingOrBroken) {
  ASSERT_TRUE(pixel_tests::WriteGzip(File("short.psf.gz"), {0x36, 0x04, 0x00}));
  const std::string cases[] = {File("missing.psf"), File("short.psf.gz"), folder_.string()};
  for (const auto& path : cases) {
    try {
      LoadPsfFile(path);
      ADD_FAILURE() << path << ": accepted";
    } catch (const FontError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
}

TEST_F(FontFiles, RejectsAGzipFileCutShort) {
  const auto bytes = MakePsf1(16, NumberedRow);
  ASSERT_TRUE(pixel_tests::WriteGzip(File("whole.psf.gz"), bytes));
  std::ifstream in(File("whole.psf.gz"), std::ios::binary);
  std::string packed((std::istreambuf_iterator<char>(in)), {});
  // In the middle of the glyphs; and in the trailer (its checksum and length, 8 bytes), after
  // every glyph came out whole.
  for (const std::size_t kept :
       {packed.size() / 2, packed.size() - 8, packed.size() - 4, packed.size() - 1}) {
    std::ofstream(File("cut.psf.gz"), std::ios::binary).write(packed.data(), kept);
    try {
      LoadPsfFile(File("cut.psf.gz"));
      ADD_FAILURE() << "cut to " << kept << " of " << packed.size() << " bytes: accepted";
    } catch (const FontError& error) {
      EXPECT_NE(std::string(error.what()).find(File("cut.psf.gz")), std::string::npos)
          << error.what();
    }
  }
}

// The font the capture uses by default is the system's code page 437 font, in code page order:
// its Unicode table says so glyph by glyph.
TEST(SystemFont, IsCodePage437InOrder) {
  if (!std::filesystem::exists(player::pixels::DefaultFontPath)) {
    INTRO_MISSING_PART() << player::pixels::DefaultFontPath
                         << " is missing (Debian package console-data)";
  }
  const Font font = LoadPsfFile(player::pixels::DefaultFontPath);
  EXPECT_EQ(font.width, 8);
  EXPECT_EQ(font.height, 16);
  ASSERT_GE(font.glyphCount, 256);
  ASSERT_GE(font.unicode.size(), 256u);
  const std::pair<int, char32_t> expected[] = {
      {0x01, 0x263A}, {0x41, 'A'},    {0x80, 0x00C7}, {0xB0, 0x2591}, {0xB1, 0x2592},
      {0xB2, 0x2593}, {0xC4, 0x2500}, {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDE, 0x2590},
      {0xDF, 0x2580}, {0xE1, 0x00DF}, {0xFE, 0x25A0}};
  for (const auto& [glyph, code] : expected) {
    const auto& codes = font.unicode[glyph];
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end())
        << "glyph " << std::hex << glyph << " is not U+" << static_cast<std::uint32_t>(code);
  }
}

}  // namespace
