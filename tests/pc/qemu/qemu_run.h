// One boot of INTRO.IMG in QEMU through tools/qemu/run_intro.py, and what it left.
#pragma once

#include <string>
#include <vector>

#include "com_run.h"

namespace qemu_test {

struct QemuRun : scenarios::ComRun {
  scenarios::MachineState statusLine;  // once the loader has shown its status line
};

// Runs `image` (built with the loader's test mode) from the start `description` gives
// (start_script.h), each phase at QEMU's tick for it, with `monitorKeys` typed through QEMU's
// monitor once the program has started; throws std::runtime_error if the run did not finish.
QemuRun RunInQemu(const std::string& description, const std::vector<std::string>& monitorKeys = {},
                  const std::string& image = TEST_MODE_IMG);

// The start `description` gives, each phase at QEMU's tick for it, for the runner's --start.
scenarios::StartFile QemuStart(const std::string& description);

// The command that boots `image`, without its --start and --out.
std::string RunnerCommand(const std::string& image = TEST_MODE_IMG);

// Every cell of the rows the status line takes is in one attribute, the line's text at the start
// of the first, blanks after it; the cursor on the line below. Where the program left the cursor
// decides the rows.
void ExpectStatusLine(const QemuRun& run);

// The refusal of a build that sees an 8086's or a 286's FLAGS, started with the cursor at row 10,
// column 20: its line there and on standard output, status 1, the cursor on the next line, keys,
// the break vector and the DAC untouched; then the status line.
void ExpectRefusedAsTooOld(const QemuRun& run);

}  // namespace qemu_test
