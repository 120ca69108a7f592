#include "program/picture/show_picture.h"

#include "pc/pc.h"
#include "program/display/console.h"
#include "program/display/text_pages.h"
#include "program/palette/fades.h"
#include "program/picture/screen_picture.h"

namespace picture {

void HideCursor() {
  display::SetCursorShape(HiddenCursorShape);
}

void ShowPicture() {
  display::ClearScreen();
  HideCursor();
  // The cells are already in the text page's layout: one copy to the colour page, whatever the
  // header or mode says.
  pc::CopyToMemory(display::ColourTextSegment, 0, ScreenPicture.bytes + PictureHeaderBytes,
                   PictureCellBytes);
  palette::FadeIn();
}

}  // namespace picture
