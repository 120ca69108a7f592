// INTRO.COM in DOSBox against the program on the emulated PC: each scenario starts both machines
// the same way, and what the runs leave must agree.
#include <gtest/gtest.h>

#include "dosbox_run.h"
#include "param_name.h"
#include "scenarios.h"

namespace dosbox_test {
namespace {

using scenarios::Case;

class IntroComInDosbox : public testing::TestWithParam<Case> {};

TEST_P(IntroComInDosbox, LeavesWhatTheEmulatedPcLeaves) {
  const Case& c = GetParam();
  const scenarios::ComRun run = RunInDosbox(c.description);
  // DOSBox's video BIOS puts a cursor shape one line lower than SeaVGABIOS and the emulated PC
  // (0506h on lines 13-14 of a 16-line cell, 6-7 of an 8-line one).
  ExpectLeavesWhatTheEmulatedPcLeaves(run, c, scenarios::StartOnTheEmulatedPc(c.description),
                                      "DOSBox", 1);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, IntroComInDosbox, testing::ValuesIn(scenarios::Cases),
                         scenarios::ParamName());

}  // namespace
}  // namespace dosbox_test
