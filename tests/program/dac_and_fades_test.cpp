#include <gtest/gtest.h>

#include <set>

#include "colours_at_rest.h"
#include "pc/emulated/attribute_controller.h"
#include "program/palette/dac.h"
#include "program/palette/fades.h"
#include "program/palette/glow.h"
#include "program/palette/palette_tables.h"
#include "scenario.h"

namespace {

using pc::emulated::Machine;
using pc::emulated::TraceEvent;
using scenario::DacWrite;

std::vector<std::vector<DacWrite>> FadeTrace(void (*fade)()) {
  Machine machine;
  scenario::RunSteps(machine, fade);
  return scenario::DacWritesBetweenPauses(machine.trace());
}

TEST(SetDacRegister, MakesFourPortWritesInOrder) {
  Machine machine;
  scenario::RunSteps(machine, [] { palette::SetDacRegister(20, 40, 20, 5); });
  std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
  for (const TraceEvent& e : machine.trace()) {
    ASSERT_EQ(e.kind, TraceEvent::Kind::PortWrite);
    writes.emplace_back(e.port, e.value);
  }
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {
      {0x3C8, 20}, {0x3C9, 40}, {0x3C9, 20}, {0x3C9, 5}};
  EXPECT_EQ(writes, expected);
  EXPECT_EQ(machine.dac().Register(20), (pc::emulated::DacColour{40, 20, 5}));
}

TEST(Fades, WriteTextColoursThroughTheAttributePalette) {
  const auto groups = FadeTrace(palette::FadeIn);
  std::vector<std::uint8_t> registers;
  for (const DacWrite& w : groups[0]) registers.push_back(w.index);
  const std::vector<std::uint8_t> expected = {1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(registers, expected);
}

using colours_at_rest::AtRest;
using colours_at_rest::Register;

// The map the program writes through and the one the emulated PC shows through, both the
// attribute controller's default.
TEST(PaletteMap, IsTheAttributeControllersDefault) {
  for (std::uint8_t colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(palette::PaletteMap[colour], Register[colour]) << int{colour};
    EXPECT_EQ(pc::emulated::ColourRegister(colour), Register[colour]) << int{colour};
  }
}

// What a fade level adds or takes away for each of the four component values at rest (5, 20, 40,
// 60: one twentieth, rounded down).
constexpr std::uint8_t StepOf(std::uint8_t component) {
  switch (component) {
    case 5:
      return 0;
    case 20:
      return 1;
    case 40:
      return 2;
    case 60:
      return 3;
    default:
      return 0xFF;  // no colour at rest has it
  }
}

// Checks a fade's trace: `levels` groups of fifteen writes, component by component as `at` gives
// them for a level, then the fifteen of `last`.
void ExpectFade(const std::vector<std::vector<DacWrite>>& groups, std::size_t levels,
                std::uint8_t (*at)(std::uint8_t component, std::size_t level),
                std::uint8_t (*last)(std::uint8_t component)) {
  ASSERT_EQ(groups.size(), levels + 1) << "one pause a level";
  std::size_t writes = 0;
  for (const auto& group : groups) writes += group.size();
  EXPECT_EQ(writes, 15 * (levels + 1));
  for (std::size_t group = 0; group <= levels; ++group) {
    ASSERT_EQ(groups[group].size(), 15u) << "after pause " << group;
    for (std::size_t c = 1; c <= 15; ++c) {
      const auto& rest = AtRest[c];
      const auto value = [&](std::uint8_t component) {
        return group < levels ? at(component, group + 1) : last(component);
      };
      EXPECT_EQ(groups[group][c - 1],
                (DacWrite{Register[c], value(rest[0]), value(rest[1]), value(rest[2])}))
          << "after pause " << group << ", colour " << c;
    }
  }
}

TEST(FadeIn, WritesTwentyOneLevelsThenTheExactColours) {
  ExpectFade(
      FadeTrace(palette::FadeIn), 21,
      [](std::uint8_t component, std::size_t level) {
        return static_cast<std::uint8_t>(StepOf(component) * level);
      },
      [](std::uint8_t component) { return component; });
}

TEST(FadeIn, LastPauseOvershootsBeforeTheExactWrites) {
  const auto groups = FadeTrace(palette::FadeIn);
  const auto& lastLevel = groups[20];
  EXPECT_EQ(lastLevel[14], (DacWrite{63, 63, 63, 63}));  // colour 15
  EXPECT_EQ(lastLevel[8], (DacWrite{57, 21, 21, 63}));   // colour 9
  EXPECT_EQ(groups[21][14], (DacWrite{63, 60, 60, 60}));
  EXPECT_EQ(groups[21][8], (DacWrite{57, 20, 20, 60}));
}

TEST(FadeOut, WritesTwentyLevelsThenBlack) {
  ExpectFade(
      FadeTrace(palette::FadeOut), 20,
      [](std::uint8_t component, std::size_t level) {
        return static_cast<std::uint8_t>(component - StepOf(component) * level);
      },
      [](std::uint8_t) { return std::uint8_t{0}; });
}

// After the glow, a fade starts from the colours at rest, not from the glow's last frame: ESC in
// frames where the glowing components' twentieths differ from those at rest (frame 14: blue 12,
// red 62; frame 45: blue 50, red 35), then the fade-out and the fade-in of the closing phase.
TEST(Fades, AfterTheGlowStartFromTheColoursAtRest) {
  for (std::uint64_t escFrame : {14u, 45u}) {
    SCOPED_TRACE(testing::Message() << "ESC in frame " << escFrame);
    Machine machine;
    machine.SetPauseObserver([escFrame](Machine& m, std::uint64_t pause) {
      if (pause == escFrame) m.TypeKey(scenario::Esc);
    });
    machine.SetTimeLimit(machine.CycleAtSeconds(60));
    scenario::RunSteps(machine, [] {
      palette::RunGlow();
      palette::FadeOut();
      palette::FadeIn();
    });
    const auto groups = scenario::DacWritesBetweenPauses(machine.trace());
    ASSERT_EQ(groups.size(), escFrame + 20 + 21 + 1);
    const auto& fadeOutLevel1 = groups[escFrame];
    ASSERT_EQ(fadeOutLevel1.size(), 15u);
    EXPECT_EQ(fadeOutLevel1[0], (DacWrite{1, 5, 5, 38}));
    EXPECT_EQ(fadeOutLevel1[7], (DacWrite{56, 19, 19, 19}));
    const auto& fadeOutLevel20 = groups[escFrame + 19];
    EXPECT_EQ(fadeOutLevel20[0], (DacWrite{1, 5, 5, 0}));
    EXPECT_EQ(fadeOutLevel20[7], (DacWrite{56, 0, 0, 0}));
    // No pause between the fade-out's black and the fade-in's first level.
    const auto& blackThenFadeInLevel1 = groups[escFrame + 20];
    ASSERT_EQ(blackThenFadeInLevel1.size(), 30u);
    EXPECT_EQ(blackThenFadeInLevel1[0], (DacWrite{1, 0, 0, 0}));
    EXPECT_EQ(blackThenFadeInLevel1[15], (DacWrite{1, 0, 0, 2}));
    EXPECT_EQ(blackThenFadeInLevel1[15 + 7], (DacWrite{56, 1, 1, 1}));
    const auto& fadeInLevel21 = groups[escFrame + 40];
    EXPECT_EQ(fadeInLevel21[0], (DacWrite{1, 0, 0, 42}));
    EXPECT_EQ(fadeInLevel21[7], (DacWrite{56, 21, 21, 21}));
    const auto& settled = groups.back();
    ASSERT_EQ(settled.size(), 15u);
    EXPECT_EQ(settled[0], (DacWrite{1, 5, 5, 40}));
    EXPECT_EQ(settled[7], (DacWrite{56, 20, 20, 20}));
  }
}

TEST(Fades, PauseInSixteenBitsAndNeverWriteAboveSixtyThree) {
  for (auto fade : {palette::FadeIn, palette::FadeOut}) {
    Machine machine;
    scenario::RunSteps(machine, fade);
    for (const TraceEvent& e : machine.trace()) {
      if (e.kind == TraceEvent::Kind::Pause) {
        EXPECT_EQ(e.width, 16);
        EXPECT_EQ(e.count, 30000u);
      }
      if (e.kind == TraceEvent::Kind::PortWrite && e.port == 0x3C9) {
        EXPECT_LE(e.value, 63);
      }
    }
  }
}

}  // namespace
