// The intro as a program the emulated PC can load and run.
#pragma once

#include "pc/emulated/run_program.h"

namespace player {

extern const pc::emulated::Program IntroProgram;

// Loads the intro afresh and runs it on `machine`; returns its exit status.
std::uint8_t RunIntro(pc::emulated::Machine& machine);

}  // namespace player
