// INTRO.COM in DOSBox against the program on the emulated PC: each scenario starts both machines
// the same way, and what the runs leave must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dosbox_run.h"
#include "machine_state.h"
#include "player/intro_program.h"
#include "program/palette/palette_tables.h"
#include "scenario.h"

namespace pc {
void PrintTo(const FarPointer& p, std::ostream* out) {
  *out << std::hex << p.segment << ':' << p.offset << std::dec;
}
}  // namespace pc

namespace dosbox_test {
namespace {

using pc::emulated::Machine;

constexpr std::uint16_t LetterB = *pc::emulated::KeyWord(pc::emulated::PcKey::B);
constexpr std::uint16_t LetterS = *pc::emulated::KeyWord(pc::emulated::PcKey::S);
constexpr std::uint16_t LetterZ = *pc::emulated::KeyWord(pc::emulated::PcKey::Z);

// ESC arrives as glow frame 40's pause begins; the fade-out's pauses follow it, then the last
// fade-in's. DOSBox's deliveries come by timer tick instead: at 10000 cycles a millisecond the
// fade-in takes about four ticks, a glow frame a sixth of one, each later fade about three and a
// half, so tick 20 falls in the glow, 22 in the fade-out and 25 in the last fade-in.
constexpr std::uint64_t EscPause = scenario::GlowPause(40);
constexpr std::uint64_t FadeOutPause = EscPause + 8;
constexpr std::uint64_t FinalFadeInPause = EscPause + 20 + 8;

struct Case {
  const char* name;
  const char* setup;  // SETUP.COM's arguments: the same start and deliveries in DOSBox
  scenario::Start start;
  bool breakBeforeStart = false;  // before the keys typed ahead, as SETUP.COM's B
  bool glowFrameLeft = false;     // colours 1 and 8 are those of the frame the break hit
};

// Each start names only what differs from the default start.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const Case Cases[] = {
    {"EscTypedAhead", "M3 A07 K011B", {.typedAhead = {scenario::Esc}}},
    {"EscAfterSomeTicks", "M3 A07 T20K011B", {.deliveries = {{EscPause, false, scenario::Esc}}}},
    {"LettersAndAnExtendedKeyBeforeEsc",
     "M3 A07 K1E61 K3062 K48E0 K1C0D K011B",
     {.typedAhead = {scenario::LetterA, LetterB, scenario::CursorUp, scenario::Enter,
                     scenario::Esc}}},
    {"KeysTypedBehindEscStayQueued",
     "M3 A07 K1E61 K011B K1C0D K48E0 K2C7A",
     {.typedAhead = {scenario::LetterA, scenario::Esc, scenario::Enter, scenario::CursorUp,
                     LetterZ}}},
    {"KeyTypedDuringTheFadeOutStaysQueued",
     "M3 A07 T20K011B T21K1F73",
     {.deliveries = {{EscPause, false, scenario::Esc}, {EscPause + 3, false, LetterS}}}},
    {"CtrlBreakDuringTheGlow", "M3 A07 T20B", {.deliveries = {{EscPause, true}}}, false, true},
    {"CtrlBreakTypedAhead", "M3 A07 B K011B", {.typedAhead = {scenario::Esc}}, true},
    {"CtrlBreakDuringTheFadeOut",
     "M3 A07 T20K011B T22B",
     {.deliveries = {{EscPause, false, scenario::Esc}, {FadeOutPause, true}}}},
    {"CtrlBreakDuringTheLastFadeIn",
     "M3 A07 T20K011B T25B",
     {.deliveries = {{EscPause, false, scenario::Esc}, {FinalFadeInPause, true}}}},
    {"FortyColumnMode",
     "M1 A1E K011B",
     {.mode = 1, .attribute = 0x1E, .typedAhead = {scenario::Esc}}},
    {"FiftyLineMode", "M3 R50 A07 K011B", {.rows = 50, .typedAhead = {scenario::Esc}}},
    {"FortyThreeLineMode",
     "M3 R43 A70 K011B",
     {.rows = 43, .attribute = 0x70, .typedAhead = {scenario::Esc}}},
    {"GraphicsMode", "M13 K011B", {.mode = 0x13, .typedAhead = {scenario::Esc}}},
    {"BlinkingAttributeAwayFromTheCorner",
     "M3 C0A14 A9F K011B",
     {.attribute = 0x9F, .cursorRow = 10, .cursorColumn = 20, .typedAhead = {scenario::Esc}}},
};
#pragma GCC diagnostic pop

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name << ": SETUP.COM " << c.setup;
}

// The emulated PC as SETUP.COM leaves DOSBox.
std::unique_ptr<Machine> PreparedMachine(const Case& c) {
  auto machine = std::make_unique<Machine>();
  scenario::Start start = c.start;
  if (c.breakBeforeStart) start.typedAhead.clear();
  scenario::Prepare(*machine, start);
  if (c.breakBeforeStart) {
    machine->PressCtrlBreak();
    for (std::uint16_t key : c.start.typedAhead) machine->TypeKey(key);
  }
  return machine;
}

// The glow frame (1 to 1240, after which the two components repeat together) that shows this
// blue of colour 1 and red of colour 8, or 0 for none. Blue starts at 40 and moves by 2, red at
// 20 by 3; each turns back after the frame that passed its bound.
int GlowFrameShowing(std::uint8_t blue, std::uint8_t red) {
  int b = 40, r = 20, blueStep = -2, redStep = 3;
  for (int frame = 1; frame <= 1240; ++frame) {
    b += blueStep;
    r += redStep;
    if (b > 61 || b < 2) blueStep = -blueStep;
    if (r > 60 || r < 3) redStep = -redStep;
    if (b == blue && r == red) return frame;
  }
  return 0;
}

std::string FirstDifference(const std::vector<std::uint8_t>& dosbox,
                            const std::vector<std::uint8_t>& emulated, int columns) {
  if (dosbox.size() != emulated.size()) return "pages of different sizes";
  for (std::size_t i = 0; i < dosbox.size(); ++i) {
    if (dosbox[i] == emulated[i]) continue;
    std::ostringstream out;
    out << "row " << i / 2 / columns << " column " << i / 2 % columns
        << (i % 2 == 0 ? " character " : " attribute ") << std::hex << int{dosbox[i]}
        << " in DOSBox, " << int{emulated[i]} << " on the emulated PC";
    return out.str();
  }
  return "";
}

void ExpectSameDisplay(const MachineState& dosbox, const MachineState& emulated) {
  EXPECT_EQ(dosbox.mode, emulated.mode);
  EXPECT_EQ(dosbox.columns, emulated.columns);
  EXPECT_EQ(dosbox.rows, emulated.rows);
  EXPECT_EQ(dosbox.cursorRow, emulated.cursorRow);
  EXPECT_EQ(dosbox.cursorColumn, emulated.cursorColumn);
  EXPECT_EQ(dosbox.cursorShape, emulated.cursorShape);
  EXPECT_EQ(dosbox.queuedKeys, emulated.queuedKeys);
}

class IntroComInDosbox : public testing::TestWithParam<Case> {};

TEST_P(IntroComInDosbox, LeavesWhatTheEmulatedPcLeaves) {
  const Case& c = GetParam();
  const DosboxRun dosbox = RunInDosbox(c.setup);

  const std::unique_ptr<Machine> emulatedStart = PreparedMachine(c);
  const MachineState emulatedBefore = StateOf(*emulatedStart);
  auto emulated = PreparedMachine(c);
  const std::uint8_t emulatedStatus = player::RunIntro(*emulated);
  const MachineState emulatedAfter = StateOf(*emulated);

  {
    SCOPED_TRACE("the start SETUP.COM made");
    ExpectSameDisplay(dosbox.before, emulatedBefore);
    if (c.start.mode <= 3) {
      const std::size_t cell =
          2u * (c.start.cursorRow * dosbox.before.columns + c.start.cursorColumn);
      EXPECT_EQ(dosbox.before.colourText.at(cell + 1), c.start.attribute);
    }
  }

  SCOPED_TRACE("what the run left");
  EXPECT_EQ(dosbox.status, emulatedStatus);
  EXPECT_EQ(dosbox.standardOutput, emulated->standardOutput());
  ExpectSameDisplay(dosbox.after, emulatedAfter);
  EXPECT_EQ(
      FirstDifference(dosbox.after.PageBytes(), emulatedAfter.PageBytes(), dosbox.after.columns),
      "");
  EXPECT_EQ(dosbox.after.breakVector, dosbox.before.breakVector);
  EXPECT_EQ(emulatedAfter.breakVector, emulatedBefore.breakVector);

  for (int colour = 0; colour <= 15; ++colour) {
    DacColour dos = dosbox.after.TextColour(colour);
    DacColour emu = emulatedAfter.TextColour(colour);
    if (c.glowFrameLeft && colour == 1) dos.blue = emu.blue = 0;
    if (c.glowFrameLeft && colour == 8) dos.red = emu.red = 0;
    EXPECT_EQ(dos, emu) << "text colour " << colour;
  }
  // The registers no text colour shows are never written; a stray write would land in one.
  for (int r = 0; r < 64; ++r) {
    if (std::count(std::begin(palette::PaletteMap) + 1, std::end(palette::PaletteMap), r) != 0) {
      continue;
    }
    EXPECT_EQ(dosbox.after.dac[r], emulatedAfter.dac[r]) << "DAC register " << r;
  }
  if (c.glowFrameLeft) {
    // Which frame the break hits depends on the machine's speed; it must be one glow frame.
    const int emulatedFrame =
        GlowFrameShowing(emulatedAfter.TextColour(1).blue, emulatedAfter.TextColour(8).red);
    EXPECT_EQ(emulatedFrame, static_cast<int>(EscPause - scenario::FadeInPauses));
    const int dosboxFrame =
        GlowFrameShowing(dosbox.after.TextColour(1).blue, dosbox.after.TextColour(8).red);
    EXPECT_GT(dosboxFrame, 0) << "colour 1 " << dosbox.after.TextColour(1) << ", colour 8 "
                              << dosbox.after.TextColour(8) << " are no glow frame's";
    RecordProperty("dosbox_glow_frame", dosboxFrame);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, IntroComInDosbox, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dosbox_test
