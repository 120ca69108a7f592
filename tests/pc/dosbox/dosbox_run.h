// One run of INTRO.COM in DOSBox through tools/dosbox/run_intro.py, and what it left.
#pragma once

#include <cstdint>
#include <string>

#include "machine_state.h"

namespace dosbox_test {

struct DosboxRun {
  MachineState before;  // after SETUP.COM, as INTRO.COM found it
  MachineState after;
  std::uint8_t status = 0;
  std::string standardOutput;
};

// Runs `program` (INTRO.COM unless named) as INTRO.COM, with `setupArguments` for SETUP.COM;
// throws std::runtime_error if the run did not finish.
DosboxRun RunInDosbox(const std::string& setupArguments, const std::string& program = INTRO_COM);

}  // namespace dosbox_test
