// INTRO.COM on a processor older than a 386, by the builds whose processor test sees the FLAGS of
// an 8086 or a 286: one line through DOS, status 1, and nothing else touched.
#include <gtest/gtest.h>

#include "dosbox_run.h"
#include "param_name.h"
#include "scenarios.h"

namespace dosbox_test {
namespace {

struct OldProcessor {
  const char* name;
  const char* program;
};

void PrintTo(const OldProcessor& p, std::ostream* out) {
  *out << p.program;
}

const OldProcessor OldProcessors[] = {{"Intel8086", AS_8086_COM}, {"Intel286", AS_286_COM}};

class IntroComOnAnOldProcessor : public testing::TestWithParam<OldProcessor> {};

TEST_P(IntroComOnAnOldProcessor, SaysSoAndEndsWithStatusOne) {
  // ESC typed ahead: a run that went on past the test would read it and end the glow.
  const DosboxRun run = RunInDosbox("M3 A1E C0A14 K011B", GetParam().program);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardOutput, "INTRO needs a 386 or better.\r\n");
  scenarios::ExpectNothingChanged(run);
}

INSTANTIATE_TEST_SUITE_P(Builds, IntroComOnAnOldProcessor, testing::ValuesIn(OldProcessors),
                         scenarios::ParamName());

}  // namespace
}  // namespace dosbox_test
