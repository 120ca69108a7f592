// The intro as a program the emulated PC can load and run.
#pragma once

#include <cstdint>

#include "pc/emulated/run_program.h"

namespace player {

// Loading puts every variable of the program's reloadable state (program/intro/reloadable_state.h)
// back to its initial bytes, as DOS loading the image does, so that no run sees what an earlier
// one left.
extern const pc::emulated::Program IntroProgram;

// Loads the intro afresh and runs it on `machine`; returns its exit status.
std::uint8_t RunIntro(pc::emulated::Machine& machine);

}  // namespace player
