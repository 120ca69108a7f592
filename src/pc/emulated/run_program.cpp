#include "pc/emulated/run_program.h"

#include <stdexcept>

#include "pc/emulated/current_machine.h"

namespace pc::emulated {

std::uint8_t RunProgram(Machine& machine, const Program& program) {
  const MachineBinding binding(machine);
  program.loadData();
  try {
    program.entry();
  } catch (const ProcessEnded& ended) {
    return ended.status;
  }
  // On a real PC, returning from the entry point would run off the end of the image.
  throw std::logic_error("the program returned from its entry point");
}

}  // namespace pc::emulated
