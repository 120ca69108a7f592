#include "picture/show_picture.h"

#include "display/console.h"
#include "display/pc.h"
#include "palette/fades.h"
#include "picture/screen_picture.h"

namespace picture {

namespace {
constexpr std::uint16_t TextPageSegment = 0xB800;
}  // namespace

void HideCursor() { display::SetCursorShape(HiddenCursorShape); }

void ShowPicture() {
  display::ClearScreen();
  HideCursor();
  // The cells are already in the text page's layout: one copy, whatever the header or mode says.
  pc::CopyToMemory(TextPageSegment, 0, ScreenPicture.bytes + PictureHeaderBytes, PictureCellBytes);
  palette::FadeIn();
}

}  // namespace picture
