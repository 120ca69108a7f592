#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/run/front_end.h"

namespace {

using pc::emulated::Machine;
using player::DisplaySnapshot;
using player::FrontEnd;
using player::IntroRun;
using player::RunSettings;
using player::RunWith;

constexpr double RefreshSeconds = 1.0 / 70;

struct Seen {
  std::string what;  // on, wait, input, show, end
  double seconds = 0;
  DisplaySnapshot screen;
};

// Writes down each hook as RunWith calls it, and the machine's time then.
class Recorder : public FrontEnd {
 public:
  explicit Recorder(Machine& machine) : machine_(machine) {}

  void SwitchedOn(const DisplaySnapshot& screen, Machine& m) override {
    seen.push_back({"on", m.seconds(), screen});
  }
  void WaitUntil(double seconds) override { seen.push_back({"wait", seconds, {}}); }
  void TakeInput(Machine& m) override {
    seen.push_back({"input", m.seconds(), {}});
    if (breakAt && m.seconds() >= *breakAt) {
      m.PressCtrlBreak();
      breakAt.reset();
    }
  }
  void Show(const DisplaySnapshot& screen, Machine& m) override {
    EXPECT_EQ(&m, &machine_);
    seen.push_back({"show", m.seconds(), screen});
  }
  void Ended(const DisplaySnapshot& screen, Machine& m) override {
    seen.push_back({"end", m.seconds(), screen});
  }

  std::optional<double> breakAt;  // Ctrl-Break handed over at the first input from then on
  std::vector<Seen> seen;

 private:
  Machine& machine_;
};

RunSettings Quiet(double escAfter) {
  RunSettings settings;
  settings.escAfterSeconds = escAfter;
  settings.echoStandardOutput = false;
  return settings;
}

TEST(RunProtocol, ShowsTheSwitchedOnScreenThenEachRefreshThenTheEnd) {
  IntroRun run(Quiet(1.0));
  const DisplaySnapshot switchedOn = player::TakeSnapshot(run.machine());
  Recorder recorder(run.machine());
  const auto status = RunWith(run, recorder);

  ASSERT_EQ(status, std::optional<std::uint8_t>(0));
  const std::vector<Seen>& seen = recorder.seen;
  ASSERT_GE(seen.size(), 3u + 2u);
  EXPECT_EQ(seen.front().what, "on");
  EXPECT_EQ(seen.front().seconds, 0.0);
  EXPECT_EQ(seen.front().screen, switchedOn);

  // Every refresh: the wait for its time, the input, its screen, all at that time.
  const std::size_t refreshes = (seen.size() - 3) / 3;
  ASSERT_EQ(seen.size(), 1 + 3 * refreshes + 2);
  for (std::size_t r = 0; r < refreshes; ++r) {
    const Seen& wait = seen[1 + 3 * r];
    const Seen& input = seen[2 + 3 * r];
    const Seen& show = seen[3 + 3 * r];
    ASSERT_EQ(wait.what + input.what + show.what, "waitinputshow") << "refresh " << r;
    EXPECT_EQ(input.seconds, wait.seconds);
    EXPECT_EQ(show.seconds, wait.seconds);
    EXPECT_NEAR(wait.seconds, (r + 1) * RefreshSeconds, 1e-3) << "refresh " << r;
  }

  // The end: a wait for the end's own time, then the screen the program left.
  const Seen& lastShow = seen[seen.size() - 3];
  const Seen& endWait = seen[seen.size() - 2];
  const Seen& end = seen.back();
  EXPECT_EQ(endWait.what, "wait");
  EXPECT_EQ(end.what, "end");
  EXPECT_EQ(endWait.seconds, run.machine().seconds());
  EXPECT_EQ(end.seconds, run.machine().seconds());
  EXPECT_GE(end.seconds, lastShow.seconds);
  EXPECT_EQ(end.screen, player::TakeSnapshot(run.machine()));
  EXPECT_NE(end.screen, switchedOn);
}

TEST(RunProtocol, WhatTheFrontEndHandsOverReachesTheProgram) {
  IntroRun run(Quiet(60.0));
  Recorder recorder(run.machine());
  recorder.breakAt = 0.5;
  EXPECT_EQ(RunWith(run, recorder), std::optional<std::uint8_t>(255));
  EXPECT_FALSE(recorder.breakAt) << "no input was asked for after 0.5 s";
  EXPECT_LT(run.machine().seconds(), 60.0);
}

TEST(RunProtocol, ARunStoppedAtItsTimeLimitShowsNoEnd) {
  RunSettings settings = Quiet(1.0);
  settings.stopAtSeconds = 0.5;
  IntroRun run(settings);
  Recorder recorder(run.machine());
  EXPECT_EQ(RunWith(run, recorder), std::nullopt);
  ASSERT_FALSE(recorder.seen.empty());
  EXPECT_EQ(recorder.seen.back().what, "show");
  EXPECT_LE(recorder.seen.back().seconds, 0.5);
  EXPECT_GT(recorder.seen.back().seconds, 0.5 - RefreshSeconds);
}

TEST(RunProtocol, TheFrontEndWatchesNoMoreOnceTheRunIsOver) {
  IntroRun run(Quiet(1.0));
  Recorder recorder(run.machine());
  ASSERT_TRUE(RunWith(run, recorder));
  const std::size_t seen = recorder.seen.size();
  // Run again, past a few refreshes: with no ESC to come, it glows until stopped.
  Machine& machine = run.machine();
  machine.SetTimeLimit(machine.CycleAtSeconds(machine.seconds() + 0.5));
  EXPECT_THROW(run.Run(), pc::emulated::TimeLimitReached);
  EXPECT_EQ(recorder.seen.size(), seen);
}

}  // namespace
