// The stored title picture: a 6-byte header, then 80 x 25 text cells in the text page's own layout.
#pragma once

#include <cstdint>

namespace picture {

constexpr std::uint16_t PictureHeaderBytes = 6;
constexpr std::uint16_t PictureCellBytes = 4000;

struct StoredPicture {
  std::uint8_t bytes[PictureHeaderBytes + PictureCellBytes];
};

extern const StoredPicture ScreenPicture;

}  // namespace picture
