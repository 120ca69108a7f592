// One run of INTRO.COM in DOSBox through tools/dosbox/run_intro.py, and what it left.
#pragma once

#include <string>

#include "com_run.h"

namespace dosbox_test {

// Runs with `setupArguments` for SETUP.COM; throws std::runtime_error if the run did not finish.
com_runs::ComRun RunInDosbox(const std::string& setupArguments);

}  // namespace dosbox_test
