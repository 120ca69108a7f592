#include "picture/screen_picture.h"

namespace picture {

namespace {

constexpr StoredPicture BlankPicture() {
  StoredPicture picture{};
  const std::uint8_t header[PictureHeaderBytes] = {0x50, 0x00, 0x19, 0x00, 0xA0, 0x0F};
  for (int i = 0; i < PictureHeaderBytes; ++i) picture.bytes[i] = header[i];
  for (int i = PictureHeaderBytes; i < PictureHeaderBytes + PictureCellBytes; i += 2) {
    picture.bytes[i] = 0x20;
    picture.bytes[i + 1] = 0x0F;
  }
  return picture;
}

}  // namespace

constexpr StoredPicture ScreenPicture = BlankPicture();

}  // namespace picture
