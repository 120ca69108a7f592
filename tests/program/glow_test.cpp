#include "program/palette/glow.h"

#include <gtest/gtest.h>

#include "colours_at_rest.h"
#include "program/palette/palette_tables.h"
#include "scenario.h"

namespace {

using pc::emulated::Machine;
using scenario::DacWrite;

struct GlowRun {
  std::vector<std::vector<DacWrite>> frames;  // the DAC writes of each frame shown
  std::vector<std::uint16_t> queuedAfter;
  palette::TextPalette glowAfter{};
};

// Runs the glow alone with `typedAhead` in the buffer and ESC typed as the pause of
// `escFrame` begins (0: never).
GlowRun RunGlowWith(std::vector<std::uint16_t> typedAhead, std::uint64_t escFrame = 0) {
  Machine machine;
  for (std::uint16_t key : typedAhead) machine.TypeKey(key);
  machine.SetPauseObserver([escFrame](Machine& m, std::uint64_t pause) {
    if (pause == escFrame) m.TypeKey(scenario::Esc);
  });
  machine.SetTimeLimit(machine.CycleAtSeconds(60));
  palette::TextPalette glowAfter{};
  scenario::RunSteps(machine, [&glowAfter] {
    palette::RunGlow();
    glowAfter = palette::GlowPalette;
  });
  GlowRun run;
  run.frames = scenario::DacWritesBetweenPauses(machine.trace());
  // Every frame's writes precede its pause; nothing follows the last pause.
  EXPECT_TRUE(run.frames.back().empty());
  run.frames.pop_back();
  run.queuedAfter = machine.QueuedKeys();
  run.glowAfter = glowAfter;
  return run;
}

TEST(RunGlow, TellingFrames) {
  const GlowRun run = RunGlowWith({}, 82);
  ASSERT_EQ(run.frames.size(), 82u);
  struct Row {
    int frame;
    std::uint8_t blue;
    std::uint8_t red;
  };
  const Row rows[] = {{1, 38, 23},  {13, 14, 59}, {14, 12, 62}, {15, 10, 59}, {19, 2, 47},
                      {20, 0, 44},  {21, 2, 41},  {33, 26, 5},  {34, 28, 2},  {35, 30, 5},
                      {50, 60, 50}, {51, 62, 53}, {52, 60, 56}, {54, 56, 62}, {82, 0, 26}};
  for (const Row& row : rows) {
    const auto& frame = run.frames[row.frame - 1];
    ASSERT_EQ(frame.size(), 15u);
    EXPECT_EQ(frame[0], (DacWrite{1, 5, 5, row.blue})) << "frame " << row.frame;
    EXPECT_EQ(frame[7], (DacWrite{56, row.red, 20, 20})) << "frame " << row.frame;
  }
}

TEST(RunGlow, RewritesTheOtherColoursUnchangedEveryFrame) {
  const GlowRun run = RunGlowWith({}, 40);
  for (const auto& frame : run.frames) {
    for (int c = 1; c <= 15; ++c) {
      if (c == 1 || c == 8) continue;
      const auto& rest = colours_at_rest::AtRest[c];
      EXPECT_EQ(frame[c - 1], (DacWrite{colours_at_rest::Register[c], rest[0], rest[1], rest[2]}))
          << "colour " << c;
    }
  }
}

// How many frames are shown for the keys in the buffer before the glow starts.
TEST(RunGlow, TakesOneKeyPerFrameAndStopsTheFrameAfterEsc) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> typedAhead;
    std::size_t frames;
    std::vector<std::uint16_t> leftQueued;
  };
  const Case cases[] = {
      {"ESC typed ahead still shows frame 1", {scenario::Esc}, 1, {}},
      {"letters and Enter are read and dropped",
       {scenario::LetterA, scenario::Enter, scenario::Esc},
       3,
       {}},
      {"extended key: 0, then scan code", {scenario::CursorUp, scenario::Esc}, 3, {}},
      {"extended key whose second code is 27", {scenario::ExtendedEsc}, 2, {}},
      {"keys behind the ESC stay queued",
       {scenario::Esc, scenario::LetterA, scenario::Enter},
       1,
       {scenario::LetterA, scenario::Enter}},
  };
  for (const Case& c : cases) {
    const GlowRun run = RunGlowWith(c.typedAhead);
    EXPECT_EQ(run.frames.size(), c.frames) << c.name;
    EXPECT_EQ(run.queuedAfter, c.leftQueued) << c.name;
  }
}

TEST(RunGlow, EscReadAtTheEndOfFrameNEndsBeforeFrameNPlusOne) {
  for (std::uint64_t n : {1u, 7u, 20u, 51u}) {
    const GlowRun run = RunGlowWith({}, n);
    EXPECT_EQ(run.frames.size(), n);
  }
}

TEST(RunGlow, ChangesOnlyTheTwoGlowingBytes) {
  const GlowRun run = RunGlowWith({}, 45);
  for (int c = 1; c < 16; ++c) {
    const palette::Rgb6 glow = run.glowAfter.colour[c];
    const auto& rest = colours_at_rest::AtRest[c];
    if (c != 8) {
      EXPECT_EQ(glow.red, rest[0]) << c;
    }
    EXPECT_EQ(glow.green, rest[1]) << c;
    if (c != 1) {
      EXPECT_EQ(glow.blue, rest[2]) << c;
    }
  }
  // Frame 45: blue 50 on its way up, red 35 on its way down.
  EXPECT_EQ(run.glowAfter.colour[1].blue, 50);
  EXPECT_EQ(run.glowAfter.colour[8].red, 35);
  EXPECT_EQ(palette::TargetPalette.colour[1], (palette::Rgb6{5, 5, 40}));
  EXPECT_EQ(palette::TargetPalette.colour[8], (palette::Rgb6{20, 20, 20}));
}

}  // namespace
