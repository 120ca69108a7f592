// INTRO.IMG booted in Bochs (its own BIOS, the LGPL VGA BIOS, its keyboard controller) against the
// program on the emulated PC: the QEMU tests' scenarios, with the loader's test mode reading the
// start from a second floppy and writing its records to the serial port. After each run, the
// loader's status line.
#include <gtest/gtest.h>

#include <string>

#include "param_name.h"
#include "qemu_run.h"
#include "scenarios.h"

namespace bochs_test {
namespace {

using scenarios::Case;

// Bochs counts the same instructions a second as QEMU's -icount shift=9, so QEMU's ticks serve.
qemu_test::QemuRun RunInBochs(const std::string& description,
                              const std::string& image = TEST_MODE_IMG) {
  const scenarios::StartFile start = qemu_test::QemuStart(description);
  const std::string command = scenarios::Quoted(PYTHON) + " " + scenarios::Quoted(BOCHS_RUNNER) +
                              " --bochs " + scenarios::Quoted(BOCHS) + " --image " +
                              scenarios::Quoted(image) + " --time-limit 60 --start " +
                              scenarios::Quoted(start.path().string());
  qemu_test::QemuRun run;
  static_cast<scenarios::ComRun&>(run) =
      scenarios::RunAndRead(command, [&](const std::filesystem::path& out) {
        run.statusLine = scenarios::ReadStateFile(out / "STATUS_LINE.BIN");
      });
  return run;
}

class IntroImgInBochs : public testing::TestWithParam<Case> {};

TEST_P(IntroImgInBochs, LeavesWhatTheEmulatedPcLeaves) {
  const Case& c = GetParam();
  qemu_test::QemuRun run = RunInBochs(c.description);
  scenarios::EmulatedStart start = scenarios::StartOnTheEmulatedPc(c.description);
  // The QEMU tests' allowance: this VGA BIOS too has no 350-line text mode, so the 43-line start
  // comes out with 50 lines.
  if (start.start.rows == 43) start.start.rows = 50;
  ExpectLeavesWhatTheEmulatedPcLeaves(run, c, start, "Bochs");
  qemu_test::ExpectStatusLine(run);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, IntroImgInBochs, testing::ValuesIn(scenarios::Cases),
                         scenarios::ParamName());

// The emulated PC has no graphics modes but 13h; these PCs' BIOSes have the others, each of which
// the start-up replaces with 80x25 colour text, where the closing message then stands.
TEST(IntroImgInBochs, AGraphicsModeIsReplacedByColourText) {
  for (const char* mode : {"4", "5", "6", "D", "E", "10", "12"}) {
    SCOPED_TRACE(std::string("mode ") + mode + "h");
    const qemu_test::QemuRun run = RunInBochs(std::string("M") + mode + " K011B");
    EXPECT_EQ(run.before.mode, std::stoi(mode, nullptr, 16));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.after.mode, 3);
    EXPECT_EQ(run.after.columns, 80);
    std::string line3;
    for (int column = 0; column < 20; ++column) {
      line3 += static_cast<char>(run.after.colourText.at(2 * (3 * 80 + column)));
    }
    EXPECT_EQ(line3, "beyond cool - kwy'95");
    EXPECT_EQ(run.after.cursorRow, 4);
    EXPECT_EQ(run.after.cursorColumn, 0);
  }
}

// The builds of INTRO.COM that see an 8086's or a 286's FLAGS: the refusal's line at the cursor and
// on standard output, status 1, nothing else touched; then the status line.
class IntroImgOnAnOldProcessorInBochs : public testing::TestWithParam<const char*> {};

TEST_P(IntroImgOnAnOldProcessorInBochs, ShowsTheLineAndTheStatusLine) {
  // ESC typed ahead: a run that went on past the test would read it and end the glow.
  qemu_test::ExpectRefusedAsTooOld(RunInBochs("M3 A07 C0A14 K011B", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Builds, IntroImgOnAnOldProcessorInBochs,
                         testing::Values(AS_8086_IMG, AS_286_IMG),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("Intel8086")
                                                  : std::string("Intel286");
                         });

}  // namespace
}  // namespace bochs_test
