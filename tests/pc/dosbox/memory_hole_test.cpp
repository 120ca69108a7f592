// INTRO.COM run by a parent that leaves it a block of less than 64 KB, with a block of the
// parent's right after it: the program stays within its block (whatever it changes past it, DOS
// changes as well in starting a .COM that ends at once), the memory chain stays whole, and the
// program plays, or says how much memory it needs and ends with status 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dosbox_run.h"
#include "param_name.h"
#include "scenarios.h"

namespace dosbox_test {
namespace {

constexpr std::uint16_t ParagraphsPerKilobyte = 64;

struct Hole {
  const char* name;
  int paragraphs;
  bool plays;
};

void PrintTo(const Hole& h, std::ostream* out) {
  *out << h.paragraphs << " paragraphs";
}

// The bytes past the block the run changed, as "offset=value" in the hole's segment.
std::vector<std::string> Changes(const helper::HoleRecord& record) {
  std::vector<std::string> changes;
  const int kept = std::min<int>(record.changedBytes, helper::ChangesKept);
  for (int i = 0; i < kept; ++i) {
    std::ostringstream out;
    out << std::hex << record.changedAt[i] << '=' << int{record.changedTo[i]};
    changes.push_back(out.str());
  }
  return changes;
}

void ExpectWithinItsBlock(const HoleRun& run, int paragraphs, const HoleRun& dosAlone) {
  EXPECT_EQ(run.hole.execError, 0);
  EXPECT_EQ(run.hole.paragraphs, paragraphs);
  EXPECT_EQ(run.hole.child, run.hole.hole) << "the program did not run in the hole";
  EXPECT_EQ(run.hole.childStatus >> 8, 0) << "the program did not end through DOS";
  EXPECT_EQ(run.hole.chainIntact, 1) << "the memory control blocks are broken";
  EXPECT_EQ(run.hole.changedBytes, dosAlone.hole.changedBytes);
  EXPECT_EQ(Changes(run.hole), Changes(dosAlone.hole));
}

void ExpectPlays(const HoleRun& run) {
  const scenarios::Case& c = scenarios::CaseNamed("EscTypedAhead");
  ExpectLeavesWhatTheEmulatedPcLeaves(run.run, c, scenarios::StartOnTheEmulatedPc(c.description),
                                      "DOSBox", 1);
}

const Hole Holes[] = {
    {"EightKilobytes", 8 * ParagraphsPerKilobyte, false},
    {"FortyEightKilobytes", 48 * ParagraphsPerKilobyte, true},
    {"SixtyTwoAndAHalfKilobytes", 4000, true},
};

class IntroComInAHole : public testing::TestWithParam<Hole> {};

TEST_P(IntroComInAHole, StaysWithinItsBlockAndPlaysOrSaysWhatItNeeds) {
  const Hole& h = GetParam();
  const HoleRun dosAlone = RunInHole(h.paragraphs, "", ENDS_COM);
  ASSERT_EQ(dosAlone.hole.child, dosAlone.hole.hole);
  const HoleRun run = RunInHole(h.paragraphs, scenarios::CaseNamed("EscTypedAhead").description);
  ExpectWithinItsBlock(run, h.paragraphs, dosAlone);
  if (h.plays) {
    ExpectPlays(run);
    return;
  }
  EXPECT_EQ(run.run.status, 8);
  scenarios::ExpectNothingChanged(run.run);
  std::smatch need;
  ASSERT_TRUE(std::regex_match(run.run.standardOutput, need,
                               std::regex("INTRO needs ([0-9]+) KB of free memory\\.\r\n")))
      << run.run.standardOutput;
  // The memory it names is enough, and more than it had.
  const int kilobytes = std::stoi(need[1]);
  EXPECT_GT(kilobytes * ParagraphsPerKilobyte, h.paragraphs);
  const HoleRun enough = RunInHole(kilobytes * ParagraphsPerKilobyte,
                                   scenarios::CaseNamed("EscTypedAhead").description);
  ExpectWithinItsBlock(enough, kilobytes * ParagraphsPerKilobyte,
                       RunInHole(kilobytes * ParagraphsPerKilobyte, "", ENDS_COM));
  ExpectPlays(enough);
}

INSTANTIATE_TEST_SUITE_P(Holes, IntroComInAHole, testing::ValuesIn(Holes), scenarios::ParamName());

}  // namespace
}  // namespace dosbox_test
