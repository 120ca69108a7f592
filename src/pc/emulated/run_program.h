// Loading and running a program on the emulated PC, as DOS would: fresh data, then its entry
// point, until it ends its process.
#pragma once

#include <cstdint>

#include "pc/emulated/machine.h"

namespace pc::emulated {

struct Program {
  void (*loadData)();  // puts the program's data back to its initial values
  void (*entry)();     // never returns: the program ends through DOS
};

// Returns the exit status. Lets TimeLimitReached and any host failure through.
std::uint8_t RunProgram(Machine& machine, const Program& program);

}  // namespace pc::emulated
