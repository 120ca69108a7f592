// The intro as a program the emulated PC can load and run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pc/emulated/run_program.h"

namespace player {

// Loading puts every writable variable of the program back to its initial bytes, as DOS loading
// the image does, so that no run sees what an earlier one left.
extern const pc::emulated::Program IntroProgram;

// Loads the intro afresh and runs it on `machine`; returns its exit status.
std::uint8_t RunIntro(pc::emulated::Machine& machine);

// The variables the loading puts back, by qualified name, and their sizes in bytes.
struct ProgramVariableExtent {
  std::string name;
  std::size_t size;
};
std::vector<ProgramVariableExtent> ProgramVariableExtents();

}  // namespace player
