// The drawing mode over a run on a virtual clock: each row of the table is a terminal, what it
// answers and when, and the link it is on; a refresh every 10 ms, and the mode each one draws in.
#include "player/terminal/mode_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "player/command_line/options.h"

namespace player::terminal {
namespace {

using Mode = DrawingMode;

constexpr int RefreshMs = 10;
constexpr int EndMs = 2000;
constexpr double FastLink = 1e7;  // bytes a second
constexpr double SlowLink = 1e5;  // a 24-bit glow takes 400000 below

// What a frame of the glow takes in each mode; the screen changes every refresh.
std::size_t FrameBytes(Mode mode) {
  switch (mode) {
    case Mode::TrueColour:
      return 4000;
    case Mode::Palette:
      return 60;
    case Mode::Colours256:
    case Mode::Console:
      break;
  }
  return 1100;
}

TerminalEnvironment Environment(std::string term) {
  TerminalEnvironment environment;
  environment.term = std::move(term);
  return environment;
}

TerminalEnvironment Xterm() {
  TerminalEnvironment environment = Environment("xterm-256color");
  environment.xtermVersion = true;
  return environment;
}

TerminalEnvironment Kitty() {
  TerminalEnvironment environment = Environment("xterm-kitty");
  environment.kitty = true;
  return environment;
}

TerminalEnvironment Konsole() {
  TerminalEnvironment environment = Environment("xterm-256color");
  environment.konsole = true;
  return environment;
}

TerminalEnvironment Tmux() {
  TerminalEnvironment environment = Environment("tmux-256color");
  environment.insideTmux = true;
  return environment;
}

// What the start-up wait brought: a version reply, and whether the attributes reply behind the
// palette's answers came in it.
TerminalReplies StartUp(std::string version, bool attributesSeen) {
  TerminalReplies replies;
  replies.version = std::move(version);
  replies.versionSeen = !replies.version.empty();
  replies.attributesSeen = attributesSeen;
  replies.attributesReplies = attributesSeen ? 1 : 0;
  return replies;
}

struct Case {
  const char* name;
  ColourMode requested;
  TerminalEnvironment environment;
  std::optional<TerminalReplies> startUp;  // asked, and answered this by startMs; or not asked
  int startMs;
  int paletteAnswersMs;  // the attributes reply behind them; -1: never
  int lateVersionMs;     // -1: none
  std::string lateVersion;
  double link;
  std::vector<std::pair<int, Mode>> expected;  // the mode of each refresh from that time on
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class ModeOverTheRun : public testing::TestWithParam<Case> {};

TEST_P(ModeOverTheRun, DrawsInTheExpectedModeAtEachRefresh) {
  const Case& c = GetParam();
  ModeChoice choice(c.requested, c.environment);
  ASSERT_EQ(choice.AsksTerminal(), c.startUp.has_value());
  if (c.startUp) {
    choice.Answered(*c.startUp, c.startMs / 1000.0);
  } else {
    choice.StartedWithoutAsking(c.startMs / 1000.0);
  }
  TerminalPalette named;
  for (int ms = c.startMs; ms <= EndMs; ms += RefreshMs) {
    const double now = ms / 1000.0;
    const bool answers = ms == c.paletteAnswersMs;
    if (answers) named[1] = "rgb:cdcd/0000/0000";
    choice.Replied(answers ? 1 : 0, named, std::nullopt, now);
    if (ms == c.lateVersionMs) choice.VersionReplied(c.lateVersion, std::nullopt);
    choice.Refreshed(now, true, c.link);
    Mode expected = c.expected.front().second;
    for (const auto& [fromMs, mode] : c.expected) {
      if (ms >= fromMs) expected = mode;
    }
    ASSERT_EQ(choice.mode(), expected) << "at " << ms << " ms";
    choice.Drawn(FrameBytes(choice.mode()));
  }
}

// The start-up wait is 0.2 s, and palette answers read during the run another 0.2 s after it.
// clang-format off
// Columns: the case; --colors; the environment; what the start-up wait brought (none: not asked)
// and when it ended; when the palette's answers come; when a late version reply comes, and
// which; the link; the mode from each time on (ms).
INSTANTIATE_TEST_SUITE_P(
    Table, ModeOverTheRun,
    testing::Values(
        Case{"PaletteAnswersAfterTheWait", ColourMode::Auto, Environment("xterm-256color"),
             StartUp("kitty(0.26.5)", false), 200, 330, -1, "", FastLink,
             {{0, Mode::TrueColour}, {330, Mode::Palette}}},
        Case{"PaletteAnswersNeverComeTheDeadlineDecides", ColourMode::Auto,
             Environment("xterm-256color"), StartUp("kitty(0.26.5)", false), 200, -1, -1, "",
             FastLink, {{0, Mode::TrueColour}, {400, Mode::Palette}}},
        Case{"PaletteAnswersInTheWait", ColourMode::Auto, Environment("xterm-256color"),
             StartUp("kitty(0.26.5)", true), 150, -1, -1, "", FastLink,
             {{0, Mode::Palette}}},
        Case{"LateTmux34VersionTakesPalette", ColourMode::Auto, Tmux(), StartUp("", true), 200,
             -1, 600, "tmux 3.4", FastLink,
             {{0, Mode::Colours256}, {600, Mode::Palette}}},
        Case{"LateTmux32VersionKeeps256", ColourMode::Auto, Tmux(), StartUp("", true), 200,
             -1, 600, "tmux 3.2a", FastLink,
             {{0, Mode::Colours256}}},
        // Before the palette is known, palette mode waits for it.
        Case{"LateTmux34VersionBeforeThePalette", ColourMode::Auto, Tmux(), StartUp("", false),
             200, 350, 300, "tmux 3.4", FastLink,
             {{0, Mode::Colours256}, {350, Mode::Palette}}},
        Case{"LateXtermVersionTakes24Bit", ColourMode::Auto, Environment("xterm-256color"),
             StartUp("", true), 200, -1, 700, "XTerm(390)", FastLink,
             {{0, Mode::Colours256}, {700, Mode::TrueColour}}},
        // LinkDemand weighs a second's refreshes before it says anything.
        Case{"SlowLinkOnXtermTakesPalette", ColourMode::Auto, Xterm(), std::nullopt, 0,
             50, -1, "", SlowLink,
             {{0, Mode::TrueColour}, {1000, Mode::Palette}}},
        Case{"FastLinkOnXtermKeeps24Bit", ColourMode::Auto, Xterm(), std::nullopt, 0,
             50, -1, "", FastLink,
             {{0, Mode::TrueColour}}},
        Case{"SlowLinkOnKonsoleKeeps24Bit", ColourMode::Auto, Konsole(), std::nullopt, 0,
             -1, -1, "", SlowLink,
             {{0, Mode::TrueColour}}},
        Case{"KittyWaitsForItsPalette", ColourMode::Auto, Kitty(), std::nullopt, 0,
             30, -1, "", FastLink,
             {{0, Mode::TrueColour}, {30, Mode::Palette}}},
        Case{"Forced24BitOnASlowLink", ColourMode::TrueColour, Xterm(), std::nullopt, 0,
             50, -1, "", SlowLink,
             {{0, Mode::TrueColour}}},
        Case{"Forced256OnASlowLink", ColourMode::Colours256, Xterm(), std::nullopt, 0,
             50, -1, "", SlowLink,
             {{0, Mode::Colours256}}},
        // Not asked what it is, so a version reply is no answer of its own.
        Case{"Forced256InTmuxIgnoresAVersion", ColourMode::Colours256, Tmux(), std::nullopt, 0,
             -1, 300, "tmux 3.4", SlowLink,
             {{0, Mode::Colours256}}},
        Case{"ForcedPaletteWaitsForItsPalette", ColourMode::Palette,
             Environment("xterm-256color"), std::nullopt, 0, -1, -1, "", FastLink,
             {{0, Mode::TrueColour}, {200, Mode::Palette}}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

// OSC 104 gives an index back to the terminal's default; OSC 4 then sets the colour it named.
std::string ExpectedPaletteRestore(const TerminalPalette& own) {
  std::string out;
  for (int k = 0; k < 16; ++k) {
    out += "\x1b]104;" + std::to_string(k) + "\a";
    if (!own[static_cast<std::size_t>(k)].empty()) {
      out += "\x1b]4;" + std::to_string(k) + ";" + own[static_cast<std::size_t>(k)] + "\a";
    }
  }
  return out;
}

constexpr const char* FarewellStart = "\x18\x1b[?2026l\x1b[0m";
constexpr const char* FarewellEnd = "\x1b[?25h\x1b[24;1H\r\n";

TEST(ModeChoice, FarewellGivesBackWhatTheModeChanged) {
  ModeChoice choice(ColourMode::Auto, Environment("xterm-256color"));
  TerminalReplies replies = StartUp("kitty(0.26.5)", false);
  replies.palette[0] = "rgb:0000/0000/0000";
  choice.Answered(replies, 0.2);
  EXPECT_EQ(choice.mode(), Mode::TrueColour);
  EXPECT_EQ(choice.Farewell(), std::string(FarewellStart) + FarewellEnd);

  // Late answers add to the colours named in the wait.
  TerminalPalette named;
  named[7] = "rgb:aaaa/aaaa/aaaa";
  const unsigned before = choice.changes();
  choice.Replied(1, named, false, 0.3);
  EXPECT_NE(choice.changes(), before);
  ASSERT_EQ(choice.mode(), Mode::Palette);
  TerminalPalette own;
  own[0] = "rgb:0000/0000/0000";
  own[7] = "rgb:aaaa/aaaa/aaaa";
  EXPECT_EQ(choice.ownPalette(), own);
  EXPECT_EQ(choice.Farewell(), FarewellStart + ExpectedPaletteRestore(own) + FarewellEnd);
  // It keeps a 24-bit colour as an index of its own: the last frame is drawn in 256 colours.
  EXPECT_EQ(choice.lastFrameMode(), Mode::Colours256);
}

TEST(ModeChoice, ConsoleFarewellResetsItsPalette) {
  TerminalEnvironment console = Environment("linux");
  ModeChoice choice(ColourMode::Auto, console);
  ASSERT_FALSE(choice.AsksTerminal());
  EXPECT_FALSE(choice.AsksPaletteAlone());
  choice.StartedWithoutAsking(0);
  EXPECT_EQ(choice.mode(), Mode::Console);
  EXPECT_EQ(choice.Farewell(), std::string(FarewellStart) + "\x1b]R" + FarewellEnd);
  EXPECT_EQ(choice.lastFrameMode(), Mode::TrueColour);
}

}  // namespace
}  // namespace player::terminal
