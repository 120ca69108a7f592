// One boot of INTRO.IMG in QEMU through tools/qemu/run_intro.py, and what it left.
#pragma once

#include <string>
#include <vector>

#include "com_run.h"

namespace qemu_test {

// Runs with `script` for the loader's test mode, and `monitorKeys` typed through QEMU's monitor
// once the program has started; throws std::runtime_error if the run did not finish.
com_runs::ComRun RunInQemu(const std::string& script,
                           const std::vector<std::string>& monitorKeys = {});

// The command that runs the image with `script`, without its --out.
std::string RunnerCommand(const std::string& script);

}  // namespace qemu_test
