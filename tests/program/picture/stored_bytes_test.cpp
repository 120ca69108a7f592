#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "program/picture/screen_picture.h"
#include "program/picture/title_art.h"

namespace {

TEST(TitlePicture, HeaderDescribesTheCells) {
  const std::uint8_t header[] = {0x50, 0x00, 0x19, 0x00, 0xA0, 0x0F};
  EXPECT_EQ(0, std::memcmp(picture::ScreenPicture.bytes, header, sizeof header));
}

// The text between the bars of each line that has them.
std::vector<std::string_view> FramedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.size() >= 2 && line.front() == '|' && line.back() == '|') {
      lines.push_back(line.substr(1, line.size() - 2));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// `utf8` in code page 437 as the C library's table gives it; empty when it cannot.
std::string ToCp437(std::string_view utf8) {
  iconv_t converter = iconv_open("CP437", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in(utf8), out(utf8.size(), '\0');
  char* inPointer = in.data();
  char* outPointer = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const std::size_t done = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return out;
}

// The cells the program links, read back against the drawing through tables of their own: the C
// library's code page 437 and the attribute letters as title_art.h describes them.
TEST(TitlePicture, LinkedCellsAreTheDrawing) {
  const std::map<char, std::uint8_t> letters = {
      {'b', 0x01}, {'g', 0x08}, {'w', 0x0F}, {'t', 0x18}, {'r', 0x04}};
  const auto glyphLines =
      FramedLines({reinterpret_cast<const char*>(picture::TitleArt), sizeof picture::TitleArt - 1});
  const auto attributeLines = FramedLines(picture::TitleAttributes);
  ASSERT_EQ(glyphLines.size(), 25u);
  ASSERT_EQ(attributeLines.size(), 25u);
  const std::uint8_t* cells = picture::ScreenPicture.bytes + picture::PictureHeaderBytes;
  for (int row = 0; row < 25; ++row) {
    const std::string glyphs = ToCp437(glyphLines[row]);
    ASSERT_EQ(glyphs.size(), 80u) << "row " << row << " in code page 437";
    ASSERT_EQ(attributeLines[row].size(), 80u) << "row " << row;
    for (int column = 0; column < 80; ++column) {
      const std::uint8_t* cell = cells + 2 * (row * 80 + column);
      EXPECT_EQ(cell[0], static_cast<std::uint8_t>(glyphs[column])) << row << "," << column;
      const auto letter = letters.find(attributeLines[row][column]);
      ASSERT_NE(letter, letters.end()) << row << "," << column;
      EXPECT_EQ(cell[1], letter->second) << row << "," << column;
    }
  }
}

}  // namespace
