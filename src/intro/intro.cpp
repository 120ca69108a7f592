#include "intro/intro.h"

#include "display/console.h"
#include "display/exit.h"
#include "palette/glow.h"
#include "picture/show_picture.h"

namespace intro {

void Main() {
  display::SaveInterruptVectors();
  display::StartConsole();
  picture::ShowPicture();
  palette::RunGlow();
  ShowClosingMessage();
  display::ExitProgram(0);
}

}  // namespace intro
