// INTRO.IMG booted in QEMU (SeaBIOS, SeaVGABIOS, QEMU's VGA and keyboard controller) against the
// program on the emulated PC: the DOSBox tests' scenarios, with keys and Ctrl-Breaks typed through
// the keyboard controller, so that the BIOS's own int 09h handles them; and keys from QEMU's
// monitor. After each run, the loader's status line; and the builds of INTRO.COM that see an
// 8086's or a 286's FLAGS, whose line the loader's stand-in for DOS writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "param_name.h"
#include "qemu_run.h"
#include "scenarios.h"
#include "start_record.h"

namespace qemu_test {
namespace {

using scenarios::Case;

// SeaVGABIOS has no 350-line text mode: the 43-line start comes out with 50 lines.
scenarios::EmulatedStart StartOnQemu(const Case& c) {
  scenarios::EmulatedStart e = scenarios::StartOnTheEmulatedPc(c.description);
  if (e.start.rows == 43) e.start.rows = 50;
  return e;
}

class IntroImgInQemu : public testing::TestWithParam<Case> {};

TEST_P(IntroImgInQemu, LeavesWhatTheEmulatedPcLeaves) {
  const Case& c = GetParam();
  QemuRun run = RunInQemu(c.description);
  if (StartOnQemu(c).start.mode == 0x13) {
    // SeaVGABIOS keeps no cursor shape in a graphics mode and reports 0000h; the intro's own
    // mode set gives it one.
    EXPECT_EQ(run.before.cursorShape, 0);
    run.before.cursorShape = 0x0607;
  }
  ExpectLeavesWhatTheEmulatedPcLeaves(run, c, StartOnQemu(c), "QEMU");
  ExpectStatusLine(run);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, IntroImgInQemu, testing::ValuesIn(scenarios::Cases),
                         scenarios::ParamName());

// Keys from the monitor come at a host-timed moment, somewhere in the fade-in or the glow: the
// run must end as the scenario with the key during the glow does.
struct MonitorCase {
  const char* key;
  const char* endsAs;
};

void PrintTo(const MonitorCase& c, std::ostream* out) {
  *out << "sendkey " << c.key;
}

class MonitorKeys : public testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorKeys, EndTheRunAsTheKeyboardDoes) {
  const Case& c = scenarios::CaseNamed(GetParam().endsAs);
  const QemuRun run = RunInQemu("M3 A07", {GetParam().key});
  ExpectLeavesWhatTheEmulatedPcLeaves(run, c, scenarios::StartOnTheEmulatedPc(c.description),
                                      "QEMU");
  ExpectStatusLine(run);
}

INSTANTIATE_TEST_SUITE_P(Smoke, MonitorKeys,
                         testing::Values(MonitorCase{"esc", "EscAfterSomeTicks"},
                                         MonitorCase{"ctrl-pause", "CtrlBreakDuringTheGlow"}),
                         [](const testing::TestParamInfo<MonitorCase>& info) {
                           std::string name = info.param.key;
                           std::erase(name, '-');
                           return name;
                         });

struct OldProcessor {
  const char* name;
  const char* image;
};

void PrintTo(const OldProcessor& p, std::ostream* out) {
  *out << p.image;
}

class IntroImgOnAnOldProcessor : public testing::TestWithParam<OldProcessor> {};

// The line goes where DOS would write it: at the cursor, through the teletype, and to standard
// output; then the status line. Nothing else is touched.
TEST_P(IntroImgOnAnOldProcessor, ShowsTheLineAndTheStatusLine) {
  // ESC typed ahead: a run that went on past the test would read it and end the glow.
  const QemuRun run = RunInQemu("M3 A07 C0A14 K011B", {}, GetParam().image);
  EXPECT_EQ(run.after.mode, run.before.mode);
  ExpectRefusedAsTooOld(run);
}

INSTANTIATE_TEST_SUITE_P(Builds, IntroImgOnAnOldProcessor,
                         testing::Values(OldProcessor{"Intel8086", AS_8086_IMG},
                                         OldProcessor{"Intel286", AS_286_IMG}),
                         scenarios::ParamName());

// The test mode is in the tests' image alone: the name of the fw_cfg file it reads is there, and
// nowhere on the shipped floppy.
TEST(ShippedImage, HoldsNoTestMode) {
  const std::string name = start_record::FwCfgName;
  EXPECT_NE(scenarios::ReadAll(TEST_MODE_IMG).find(name), std::string::npos);
  EXPECT_EQ(scenarios::ReadAll(SHIPPED_IMG).find(name), std::string::npos);
}

}  // namespace
}  // namespace qemu_test
