#include "player/intro_program.h"

#include "program/display/console_state.h"
#include "program/intro/intro.h"
#include "program/palette/palette_tables.h"

namespace player {

namespace {

// What loading the image gives a DOS program: every variable at its initial value.
void LoadIntroData() {
  palette::GlowPalette = palette::TargetPalette;
  display::Console = display::ConsoleState{};
  display::PendingBreak = 0;
}

void EnterIntro() {
  intro::Main();
}

}  // namespace

const pc::emulated::Program IntroProgram = {LoadIntroData, EnterIntro};

std::uint8_t RunIntro(pc::emulated::Machine& machine) {
  return pc::emulated::RunProgram(machine, IntroProgram);
}

}  // namespace player
