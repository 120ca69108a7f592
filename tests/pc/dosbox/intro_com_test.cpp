// INTRO.COM in DOSBox against the program on the emulated PC: each scenario starts both machines
// the same way, and what the runs leave must agree.
#include <gtest/gtest.h>

#include "dosbox_run.h"
#include "param_name.h"
#include "scenarios.h"

namespace dosbox_test {
namespace {

using com_runs::Case;

// DOSBox's deliveries come by timer tick: at 10000 cycles a millisecond the fade-in takes about
// four ticks, a glow frame a sixth of one, each later fade about three and a half, so tick 20
// falls in the glow, 22 in the fade-out and 25 in the last fade-in.
constexpr com_runs::PhaseTicks DosboxTicks = {
    .glow = 20, .fadeOutKey = 21, .fadeOut = 22, .lastFadeIn = 25};

class IntroComInDosbox : public testing::TestWithParam<Case> {};

TEST_P(IntroComInDosbox, LeavesWhatTheEmulatedPcLeaves) {
  const Case& c = GetParam();
  const com_runs::ComRun run = RunInDosbox(SetupArguments(c, DosboxTicks));
  // DOSBox's video BIOS puts a cursor shape one line lower than SeaVGABIOS and the emulated PC
  // (0506h on lines 13-14 of a 16-line cell, 6-7 of an 8-line one).
  ExpectLeavesWhatTheEmulatedPcLeaves(run, c, c.start, "DOSBox", 1);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, IntroComInDosbox, testing::ValuesIn(com_runs::Cases),
                         com_runs::ParamName());

}  // namespace
}  // namespace dosbox_test
