/*
 * Plays one whole run with Esc queued beforehand and checks its status and closing line.
 */
#include <gtest/gtest.h>

#include "scenario.h"

namespace {

TEST(CompleteRun, EndsWithTheClosingMessage) {
  scenario::Start start;
  start.typedAhead = {scenario::Esc};
  const scenario::Outcome run = scenario::Run(start);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.TextOfRow(3, 0, 20), "beyond cool - kwy'95");
}

}  // namespace
