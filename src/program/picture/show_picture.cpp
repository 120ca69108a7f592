#include "program/picture/show_picture.h"

#include "program/display/console.h"
#include "pc/pc.h"
#include "program/palette/fades.h"
#include "program/picture/screen_picture.h"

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
