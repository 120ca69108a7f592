#include "scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "glow_frames.h"
#include "pc/emulated/attribute_controller.h"
#include "pc/emulated/cursor_emulation.h"
#include "player/run/intro_program.h"

namespace pc {
void PrintTo(const FarPointer& p, std::ostream* out) {
  *out << std::hex << p.segment << ':' << p.offset << std::dec;
}
}  // namespace pc

namespace scenarios {

namespace {

using pc::emulated::Machine;

std::string FirstDifference(const std::vector<std::uint8_t>& other,
                            const std::vector<std::uint8_t>& emulated, int columns,
                            const std::string& machine) {
  if (other.size() != emulated.size()) return "pages of different sizes";
  for (std::size_t i = 0; i < other.size(); ++i) {
    if (other[i] == emulated[i]) continue;
    std::ostringstream out;
    out << "row " << i / 2 / columns << " column " << i / 2 % columns
        << (i % 2 == 0 ? " character " : " attribute ") << std::hex << int{other[i]} << " in "
        << machine << ", " << int{emulated[i]} << " on the emulated PC";
    return out.str();
  }
  return "";
}

void ExpectSameDisplay(const MachineState& other, const MachineState& emulated) {
  EXPECT_EQ(other.mode, emulated.mode);
  EXPECT_EQ(other.columns, emulated.columns);
  EXPECT_EQ(other.rows, emulated.rows);
  EXPECT_EQ(other.cursorRow, emulated.cursorRow);
  EXPECT_EQ(other.cursorColumn, emulated.cursorColumn);
  EXPECT_EQ(other.cursorShape, emulated.cursorShape);
  EXPECT_EQ(other.queuedKeys, emulated.queuedKeys);
}

void ExpectSameCursorLines(const MachineState& other, const MachineState& emulated,
                           int linesBelow) {
  auto shown = [](const MachineState& s) {
    return pc::emulated::CursorShown({s.cursorStartRegister, s.cursorEndRegister});
  };
  ASSERT_EQ(shown(other), shown(emulated));
  if (!shown(emulated)) return;
  EXPECT_EQ(other.cursorStartRegister & 0x1F, (emulated.cursorStartRegister & 0x1F) + linesBelow);
  EXPECT_EQ(other.cursorEndRegister & 0x1F, (emulated.cursorEndRegister & 0x1F) + linesBelow);
}

const Case CaseRows[] = {
    {"EscTypedAhead", "M3 A07 K011B"},
    {"EscAfterSomeTicks", "M3 A07 T{glow}K011B"},
    {"LettersAndAnExtendedKeyBeforeEsc", "M3 A07 K1E61 K3062 K48E0 K1C0D K011B"},
    {"KeysTypedBehindEscStayQueued", "M3 A07 K1E61 K011B K1C0D K48E0 K2C7A"},
    {"KeyTypedDuringTheFadeOutStaysQueued", "M3 A07 T{glow}K011B T{fadeOutKey}K1F73"},
    {"CtrlBreakDuringTheGlow", "M3 A07 T{glow}B", true},
    {"CtrlBreakTypedAhead", "M3 A07 B K011B"},
    {"CtrlBreakDuringTheFadeOut", "M3 A07 T{glow}K011B T{fadeOut}B"},
    {"CtrlBreakDuringTheLastFadeIn", "M3 A07 T{glow}K011B T{lastFadeIn}B"},
    {"FortyColumnMode", "M1 A1E K011B"},
    {"FiftyLineMode", "M3 R50 A07 K011B"},
    {"FortyThreeLineMode", "M3 R43 A70 K011B"},
    {"GraphicsMode", "M13 K011B"},
    {"BlinkingAttributeAwayFromTheCorner", "M3 C0A14 A9F K011B"},
};

}  // namespace

constinit const std::span<const Case> Cases = CaseRows;

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name << ": " << c.description;
}

const Case& CaseNamed(const std::string& name) {
  for (const Case& c : Cases) {
    if (name == c.name) return c;
  }
  throw std::invalid_argument(name);
}

EmulatedStart StartOnTheEmulatedPc(const std::string& description) {
  using namespace start_record;
  // The pause at which the emulated PC is in each phase, as the machines are at their ticks.
  auto pauseOf = [](Phase phase) -> std::uint64_t {
    switch (phase) {
      case Phase::Glow:
        return EscPause;
      case Phase::FadeOutKey:
        return EscPause + 3;
      case Phase::FadeOut:
        return FadeOutPause;
      case Phase::LastFadeIn:
        return FinalFadeInPause;
    }
    return 0;
  };
  EmulatedStart e;
  scenario::Start& start = e.start;
  for (const Step& step : ParseStart(description)) {
    if (step.tick != 0 || step.command == Limit || step.command == Freeze) {
      throw std::invalid_argument(description + ": the emulated PC takes phases, not ticks");
    }
    const bool later = step.phase.has_value();
    switch (step.command) {
      case Mode:
        start.mode = static_cast<std::uint8_t>(step.value);
        break;
      case Rows:
        start.rows = static_cast<std::uint8_t>(step.value);
        break;
      case Cursor:
        start.cursorRow = pc::HighByte(step.value);
        start.cursorColumn = pc::LowByte(step.value);
        break;
      case Attribute:
        start.attribute = static_cast<std::uint8_t>(step.value);
        break;
      case Key:
        if (later) {
          start.deliveries.push_back({pauseOf(*step.phase), false, step.value});
        } else {
          start.typedAhead.push_back(step.value);
        }
        break;
      case CtrlBreak:
        if (later) {
          start.deliveries.push_back({pauseOf(*step.phase), true});
        } else {
          start.typedAhead.clear();  // the break flushes the keyboard's buffer
          e.breakBeforeStart = true;
        }
        break;
      default:
        break;
    }
  }
  return e;
}

std::unique_ptr<Machine> PreparedMachine(const EmulatedStart& start) {
  auto machine = std::make_unique<Machine>();
  scenario::Start prepared = start.start;
  if (start.breakBeforeStart) prepared.typedAhead.clear();
  scenario::Prepare(*machine, prepared);
  if (start.breakBeforeStart) {
    machine->PressCtrlBreak();
    for (std::uint16_t key : start.start.typedAhead) machine->TypeKey(key);
  }
  return machine;
}

void ExpectLeavesWhatTheEmulatedPcLeaves(const ComRun& run, const Case& c,
                                         const EmulatedStart& emulatedStart,
                                         const std::string& machine, int cursorLinesBelow) {
  const std::unique_ptr<Machine> emulated = PreparedMachine(emulatedStart);
  const scenario::Start& start = emulatedStart.start;
  const MachineState emulatedBefore = StateOf(*emulated);
  const std::uint8_t emulatedStatus = player::RunIntro(*emulated);
  const MachineState emulatedAfter = StateOf(*emulated);

  {
    SCOPED_TRACE("the start the setup made");
    ExpectSameDisplay(run.before, emulatedBefore);
    if (start.mode <= 3) {
      const std::size_t cell = 2u * (start.cursorRow * run.before.columns + start.cursorColumn);
      EXPECT_EQ(run.before.colourText.at(cell + 1), start.attribute);
    }
  }

  SCOPED_TRACE("what the run left");
  EXPECT_EQ(run.status, emulatedStatus);
  EXPECT_EQ(run.standardOutput, emulated->standardOutput());
  EXPECT_EQ(run.unknownFunctions, "") << "DOS functions " << machine << " did not have";
  ExpectSameDisplay(run.after, emulatedAfter);
  ExpectSameCursorLines(run.after, emulatedAfter, cursorLinesBelow);
  EXPECT_EQ(
      FirstDifference(run.after.PageBytes(), emulatedAfter.PageBytes(), run.after.columns, machine),
      "");
  EXPECT_EQ(run.after.breakVector, run.before.breakVector);
  EXPECT_EQ(emulatedAfter.breakVector, emulatedBefore.breakVector);

  for (int colour = 0; colour <= 15; ++colour) {
    DacColour other = run.after.TextColour(colour);
    DacColour emu = emulatedAfter.TextColour(colour);
    if (c.glowFrameLeft && colour == 1) other.blue = emu.blue = 0;
    if (c.glowFrameLeft && colour == 8) other.red = emu.red = 0;
    EXPECT_EQ(other, emu) << "text colour " << colour;
  }
  // The registers no text colour shows are never written; a stray write would land in one.
  for (int r = 0; r < 64; ++r) {
    const auto& shown = pc::DefaultAttributePalette;
    if (std::count(std::begin(shown) + 1, std::end(shown), r) != 0) continue;
    EXPECT_EQ(run.after.dac[r], emulatedAfter.dac[r]) << "DAC register " << r;
  }
  if (c.glowFrameLeft) {
    // Which frame the break hits depends on the machine's speed; it must be one glow frame.
    const int emulatedFrame =
        GlowFrameShowing(emulatedAfter.TextColour(1).blue, emulatedAfter.TextColour(8).red);
    EXPECT_EQ(emulatedFrame, static_cast<int>(EscPause - scenario::FadeInPauses));
    const int otherFrame =
        GlowFrameShowing(run.after.TextColour(1).blue, run.after.TextColour(8).red);
    EXPECT_GT(otherFrame, 0) << "colour 1 " << run.after.TextColour(1) << ", colour 8 "
                             << run.after.TextColour(8) << " are no glow frame's";
    std::string property = machine + "_glow_frame";
    std::transform(property.begin(), property.end(), property.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    testing::Test::RecordProperty(property, otherFrame);
  }
}

void ExpectNothingChanged(const ComRun& run) {
  EXPECT_EQ(run.after.mode, run.before.mode);
  EXPECT_EQ(run.after.cursorShape, run.before.cursorShape);
  EXPECT_EQ(run.after.cursorRow, run.before.cursorRow);
  EXPECT_EQ(run.after.cursorColumn, run.before.cursorColumn);
  EXPECT_EQ(run.after.queuedKeys, run.before.queuedKeys);
  EXPECT_EQ(run.after.breakVector, run.before.breakVector);
  EXPECT_EQ(run.after.dac, run.before.dac);
  EXPECT_EQ(run.after.colourText, run.before.colourText);
}

}  // namespace scenarios
