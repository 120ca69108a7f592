#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "program/picture/screen_picture.h"
#include "program/picture/title_cells.h"

namespace {

TEST(TitlePicture, HeaderDescribesTheCells) {
  const std::uint8_t header[] = {0x50, 0x00, 0x19, 0x00, 0xA0, 0x0F};
  EXPECT_EQ(0, std::memcmp(picture::ScreenPicture.bytes, header, sizeof header));
}

std::uint32_t Checksum(const std::uint8_t* bytes, int count) {
  std::uint32_t sum = 0;
  for (int i = 0; i < count; ++i) sum = sum * 31 + bytes[i];
  return sum;
}

// The compile-time conversion and the picture the program links are one and the same bytes.
TEST(TitlePicture, LinkedBytesAreTheConvertedArt) {
  constexpr int Size = picture::PictureHeaderBytes + picture::PictureCellBytes;
  EXPECT_EQ(Checksum(picture::TitleCells.picture.bytes, Size),
            Checksum(picture::ScreenPicture.bytes, Size));
  EXPECT_EQ(0, std::memcmp(picture::TitleCells.picture.bytes, picture::ScreenPicture.bytes, Size));
}

}  // namespace
