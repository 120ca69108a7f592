// One boot of INTRO.IMG in QEMU through tools/qemu/run_intro.py, and what it left.
#pragma once

#include <string>
#include <vector>

#include "com_run.h"

namespace qemu_test {

struct QemuRun : com_runs::ComRun {
  com_runs::MachineState statusLine;  // once the loader has shown its status line
};

// Runs `image` (built with the loader's test mode) with `script` for that mode, and `monitorKeys`
// typed through QEMU's monitor once the program has started; throws std::runtime_error if the run
// did not finish.
QemuRun RunInQemu(const std::string& script, const std::vector<std::string>& monitorKeys = {},
                  const std::string& image = TEST_MODE_IMG);

// The command that runs `image` with `script`, without its --out.
std::string RunnerCommand(const std::string& script, const std::string& image = TEST_MODE_IMG);

// Every cell of the rows the status line takes is in one attribute, the line's text at the start
// of the first, blanks after it; the cursor on the line below. Where the program left the cursor
// decides the rows.
void ExpectStatusLine(const QemuRun& run);

}  // namespace qemu_test
