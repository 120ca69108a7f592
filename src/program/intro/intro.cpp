#include "program/intro/intro.h"

#include "program/display/console.h"
#include "program/display/exit.h"
#include "program/palette/glow.h"
#include "program/picture/show_picture.h"

namespace intro {

void Main() {
  display::SaveBreakVector();
  display::StartConsole();
  picture::ShowPicture();
  palette::RunGlow();
  ShowClosingMessage();
  display::ExitProgram(0);
}

}  // namespace intro
