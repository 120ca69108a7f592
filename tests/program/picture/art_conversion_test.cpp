#include <gtest/gtest.h>

#include <string>

#include "program/picture/art_to_cells.h"

namespace {

using picture::ArtFault;

struct Art {
  std::u8string glyphs;
  std::string attributes;
};

std::string Framed(const std::string& line) {
  return "|" + line + "|\n";
}

// 25 framed lines of blanks in 0Fh, with line `row` replaced when given.
Art BlankArt(int row = -1, const std::u8string& glyph_line = u8"",
             const std::string& attribute_line = "") {
  Art art{u8"\n", "\n"};
  for (int r = 0; r < picture::PictureRows; ++r) {
    art.glyphs +=
        (r == row && !glyph_line.empty()) ? glyph_line : u8"|" + std::u8string(80, u8' ') + u8"|\n";
    art.attributes +=
        (r == row && !attribute_line.empty()) ? attribute_line : Framed(std::string(80, 'w'));
  }
  return art;
}

TEST(ArtToCells, StoresHeaderThenCharacterAndAttributePerCell) {
  // Row 3: a full block in blue at column 0, an 'x' in grey at column 79.
  std::u8string line = u8"|█" + std::u8string(78, u8' ') + u8"x|\n";
  const Art art = BlankArt(3, line, Framed("b" + std::string(78, 'w') + "g"));
  const picture::ConvertedArt out = picture::ArtToCells(art.glyphs.c_str(), art.attributes.c_str());
  ASSERT_EQ(out.fault, ArtFault::None);
  const std::uint8_t header[] = {0x50, 0x00, 0x19, 0x00, 0xA0, 0x0F};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out.picture.bytes[i], header[i]) << "header byte " << i;
  const int row3 = 6 + 160 * 3;
  EXPECT_EQ(out.picture.bytes[row3], 0xDB);
  EXPECT_EQ(out.picture.bytes[row3 + 1], 0x01);
  EXPECT_EQ(out.picture.bytes[row3 + 158], 'x');
  EXPECT_EQ(out.picture.bytes[row3 + 159], 0x08);
  EXPECT_EQ(out.picture.bytes[row3 + 2], 0x20);
  EXPECT_EQ(out.picture.bytes[row3 + 3], 0x0F);
  EXPECT_EQ(out.picture.bytes[6 + 3999], 0x0F);
}

TEST(ArtToCells, MapsEveryBlockGlyphToItsCodePage437Byte) {
  const std::u8string glyphs = u8" █▄▀░▒▓■▐";
  const Art art = BlankArt(0, u8"|" + glyphs + std::u8string(71, u8' ') + u8"|\n");
  const picture::ConvertedArt out = picture::ArtToCells(art.glyphs.c_str(), art.attributes.c_str());
  ASSERT_EQ(out.fault, ArtFault::None);
  const std::uint8_t codes[] = {0x20, 0xDB, 0xDC, 0xDF, 0xB0, 0xB1, 0xB2, 0xFE, 0xDE};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out.picture.bytes[6 + 2 * i], codes[i]) << "glyph " << i;
}

struct FaultCase {
  const char* name;
  Art art;
  ArtFault fault;
  int row;
  int column;
};

TEST(ArtToCells, ReportsWhatIsWrongAndWhere) {
  const std::u8string blanks79(79, u8' ');
  const FaultCase cases[] = {
      {"short line", BlankArt(4, u8"|" + blanks79 + u8"|\n"), ArtFault::RowWidth, 4, 79},
      {"long line", BlankArt(4, u8"|" + blanks79 + u8"  |\n"), ArtFault::RowWidth, 4, 81},
      {"no closing bar", BlankArt(2, u8"|" + blanks79 + u8" \n"), ArtFault::MissingFrame, 2, 80},
      {"unknown glyph", BlankArt(7, u8"|" + blanks79 + u8"☺|\n"), ArtFault::UnknownGlyph, 7, 79},
      {"broken UTF-8", BlankArt(1, u8"|\xE2\x96" + blanks79 + u8"|\n"), ArtFault::BadUtf8, 1, 0},
      {"unknown attribute", BlankArt(9, u8"", Framed("x" + std::string(79, 'w'))),
       ArtFault::UnknownAttribute, 9, 0},
  };
  for (const FaultCase& c : cases) {
    const picture::ConvertedArt out =
        picture::ArtToCells(c.art.glyphs.c_str(), c.art.attributes.c_str());
    EXPECT_EQ(out.fault, c.fault) << c.name;
    EXPECT_EQ(out.faultRow, c.row) << c.name;
    EXPECT_EQ(out.faultColumn, c.column) << c.name;
  }
}

TEST(ArtToCells, CountsLines) {
  Art art = BlankArt();
  art.glyphs += u8"|" + std::u8string(80, u8' ') + u8"|\n";
  EXPECT_EQ(picture::ArtToCells(art.glyphs.c_str(), art.attributes.c_str()).fault,
            ArtFault::RowCount);
  Art short_art = BlankArt();
  short_art.attributes.resize(short_art.attributes.size() - 83);
  EXPECT_EQ(picture::ArtToCells(short_art.glyphs.c_str(), short_art.attributes.c_str()).fault,
            ArtFault::RowCount);
}

}  // namespace
