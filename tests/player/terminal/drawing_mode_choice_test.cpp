#include "player/terminal/drawing_mode_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "player/command_line/options.h"
#include "player/terminal/terminal_questions.h"
#include "player/terminal/terminal_replies.h"

namespace player::terminal {
namespace {

TEST(ChooseDrawingMode, FromTheCommandLineTheEnvironmentAndTheVersionReply) {
  const auto env = [](std::string term, std::string colorTerm = "") {
    TerminalEnvironment e;
    e.term = std::move(term);
    e.colorTerm = std::move(colorTerm);
    return e;
  };
  TerminalEnvironment xterm = env("xterm-256color");
  xterm.xtermVersion = true;
  TerminalEnvironment vte = env("xterm-256color", "truecolor");
  vte.vteVersion = true;
  TerminalEnvironment xtermInTmux = xterm;
  xtermInTmux.insideTmux = true;
  // The variables of the terminal outside screen leak into its session.
  TerminalEnvironment vteInScreen = env("screen.xterm-256color", "truecolor");
  vteInScreen.vteVersion = true;
  vteInScreen.xtermVersion = true;
  vteInScreen.insideScreen = true;
  TerminalEnvironment wezterm = env("xterm-256color");
  wezterm.termProgram = "WezTerm";
  TerminalEnvironment konsole = env("xterm-256color", "truecolor");
  konsole.konsole = true;
  TerminalEnvironment alacritty = env("xterm-256color", "truecolor");
  alacritty.alacritty = true;
  // A terminal started from an xterm's shell keeps XTERM_VERSION beside its own variable.
  TerminalEnvironment vteFromXterm = vte;
  vteFromXterm.xtermVersion = true;
  TerminalEnvironment onConsole = env("vt220");
  onConsole.virtualConsole = true;
  // tmux keeps the outer TERM in its environment; its own terminal is a pseudo-terminal.
  TerminalEnvironment tmuxOnConsole = env("tmux-256color");
  tmuxOnConsole.insideTmux = true;

  const struct {
    const char* name;
    ColourMode requested;
    TerminalEnvironment environment;
    TerminalReplies replies;
    DrawingMode expected;
  } cases[] = {
      {"forced palette", ColourMode::Palette, env("vt100"), {}, DrawingMode::Palette},
      {"forced 256", ColourMode::Colours256, vte, {}, DrawingMode::Colours256},
      {"forced 24-bit", ColourMode::TrueColour, env("linux"), {}, DrawingMode::TrueColour},
      // Each identified terminal in the exact mode it spends least on.
      {"xterm by its variable", ColourMode::Auto, xterm, {}, DrawingMode::TrueColour},
      {"xterm by its reply",
       ColourMode::Auto,
       env("xterm-256color"),
       {.version = "XTerm(390)"},
       DrawingMode::TrueColour},
      {"kitty by its reply",
       ColourMode::Auto,
       env("xterm-256color"),
       {.version = "kitty(0.35.2)"},
       DrawingMode::Palette},
      {"kitty by TERM", ColourMode::Auto, env("xterm-kitty"), {}, DrawingMode::Palette},
      {"VTE by its variable", ColourMode::Auto, vte, {}, DrawingMode::Palette},
      {"Konsole by its variable", ColourMode::Auto, konsole, {}, DrawingMode::TrueColour},
      {"Konsole by its reply",
       ColourMode::Auto,
       env("xterm-256color"),
       {.version = "Konsole 22.12.3"},
       DrawingMode::TrueColour},
      {"alacritty by its variable", ColourMode::Auto, alacritty, {}, DrawingMode::Palette},
      {"alacritty by TERM",
       ColourMode::Auto,
       env("alacritty", "truecolor"),
       {},
       DrawingMode::Palette},
      {"WezTerm by TERM_PROGRAM", ColourMode::Auto, wezterm, {}, DrawingMode::Palette},
      // zutty 0.14 answers no version question and sets no variable; its attributes reply
      // (measured under Xvfb) names it, and it draws 24-bit colour exactly.
      {"zutty by its attributes reply",
       ColourMode::Auto,
       env("xterm-256color"),
       {.attributes = "?64;1;9;15;21;22"},
       DrawingMode::TrueColour},
      {"another attributes reply names no terminal",
       ColourMode::Auto,
       env("xterm-256color"),
       {.attributes = "?64;1;9;15;21;22;28"},
       DrawingMode::Colours256},
      {"two terminals' variables and no reply",
       ColourMode::Auto,
       vteFromXterm,
       {},
       DrawingMode::TrueColour},
      {"two terminals' variables and a reply",
       ColourMode::Auto,
       vteFromXterm,
       {.version = "kitty(0.26.5)"},
       DrawingMode::Palette},
      {"known, but inside tmux",
       ColourMode::Auto,
       xtermInTmux,
       {.version = "XTerm(390)"},
       DrawingMode::Colours256},
      // tmux answers for itself, and from 3.3 on draws the pane's own palette exactly.
      {"inside tmux 3.3a",
       ColourMode::Auto,
       xtermInTmux,
       {.version = "tmux 3.3a"},
       DrawingMode::Palette},
      {"inside tmux 3.2a",
       ColourMode::Auto,
       xtermInTmux,
       {.version = "tmux 3.2a"},
       DrawingMode::Colours256},
      {"inside tmux 10.0",
       ColourMode::Auto,
       xtermInTmux,
       {.version = "tmux 10.0"},
       DrawingMode::Palette},
      {"inside a tmux built from its sources",
       ColourMode::Auto,
       xtermInTmux,
       {.version = "tmux next-3.4"},
       DrawingMode::Palette},
      {"inside a tmux that does not answer",
       ColourMode::Auto,
       xtermInTmux,
       {},
       DrawingMode::Colours256},
      {"tmux answering through ssh",
       ColourMode::Auto,
       env("tmux-256color"),
       {.version = "tmux 3.3a"},
       DrawingMode::Palette},
      {"the outer terminal's variables inside screen",
       ColourMode::Auto,
       vteInScreen,
       {},
       DrawingMode::Colours256},
      {"24-bit inside screen when asked for",
       ColourMode::TrueColour,
       vteInScreen,
       {},
       DrawingMode::TrueColour},
      {"screen by TERM", ColourMode::Auto, env("screen-256color"), {}, DrawingMode::Colours256},
      {"unknown with COLORTERM",
       ColourMode::Auto,
       env("xterm-256color", "truecolor"),
       {},
       DrawingMode::TrueColour},
      {"unknown with 24bit", ColourMode::Auto, env("xterm", "24bit"), {}, DrawingMode::TrueColour},
      {"a terminal that answers but is unknown",
       ColourMode::Auto,
       env("xterm-256color"),
       {.version = "SomeTerm 1.0"},
       DrawingMode::Colours256},
      {"st by TERM", ColourMode::Auto, env("st-256color"), {}, DrawingMode::TrueColour},
      {"urxvt by TERM",
       ColourMode::Auto,
       env("rxvt-unicode-256color", "rxvt-xpm"),
       {},
       DrawingMode::Palette},
      {"mlterm by TERM", ColourMode::Auto, env("mlterm"), {}, DrawingMode::Palette},
      {"a direct-colour TERM", ColourMode::Auto, env("xterm-direct"), {}, DrawingMode::TrueColour},
      {"unknown, keeping a 24-bit colour",
       ColourMode::Auto,
       env("xterm-256color"),
       {.keepsDirectColour = true},
       DrawingMode::TrueColour},
      {"unknown, keeping a 24-bit colour as an index",
       ColourMode::Auto,
       env("xterm-256color"),
       {.keepsDirectColour = false},
       DrawingMode::Colours256},
      {"nothing known", ColourMode::Auto, env("xterm-256color"), {}, DrawingMode::Colours256},
      {"the Linux console by TERM", ColourMode::Auto, env("linux"), {}, DrawingMode::Console},
      {"a virtual console with another TERM",
       ColourMode::Auto,
       onConsole,
       {},
       DrawingMode::Console},
      {"tmux on the console", ColourMode::Auto, tmuxOnConsole, {}, DrawingMode::Colours256},
      {"screen on the console", ColourMode::Auto, env("screen.linux"), {}, DrawingMode::Colours256},
      {"forced console", ColourMode::Console, xterm, {}, DrawingMode::Console},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseDrawingMode(c.requested, c.environment, c.replies), c.expected) << c.name;
  }
  // Only a terminal the variables name alone, or screen, spares the question.
  EXPECT_TRUE(EnvironmentDecides(xterm));
  EXPECT_TRUE(EnvironmentDecides(vteInScreen));
  EXPECT_TRUE(EnvironmentDecides(env("screen-256color")));
  EXPECT_FALSE(EnvironmentDecides(xtermInTmux));
  EXPECT_TRUE(EnvironmentDecides(env("linux")));  // the console answers no version query
  EXPECT_TRUE(EnvironmentDecides(onConsole));
  EXPECT_FALSE(EnvironmentDecides(vteFromXterm));
  EXPECT_FALSE(EnvironmentDecides(env("xterm-256color", "truecolor")));
}

// Each clause --help gives of auto, with a terminal it speaks of: the help must say it, and the
// choice must draw in the mode the clause begins with.
TEST(ChooseDrawingMode, DoesWhatTheHelpSaysOfAuto) {
  std::string help;
  for (const auto& mode : ColourModeNames) {
    if (mode.mode == ColourMode::Auto) help = mode.help;
  }
  const auto env = [](std::string term, std::string colorTerm = "") {
    TerminalEnvironment e;
    e.term = std::move(term);
    e.colorTerm = std::move(colorTerm);
    return e;
  };
  TerminalEnvironment inTmux = env("tmux-256color");
  inTmux.insideTmux = true;
  TerminalEnvironment inScreen = env("screen-256color", "truecolor");
  inScreen.insideScreen = true;
  const struct {
    const char* clause;
    TerminalEnvironment environment;
    TerminalReplies replies;
  } clauses[] = {
      {"console on the Linux console", env("linux"), {}},
      {"palette inside tmux 3.3 or later", inTmux, {.version = "tmux 3.4"}},
      {"256 inside older tmux or screen", inTmux, {.version = "tmux 3.2a"}},
      {"256 inside older tmux or screen", inScreen, {}},
      {"truecolor where COLORTERM says so", env("xterm-256color", "truecolor"), {}},
      {"else 256", env("xterm-256color"), {}},
  };
  const auto named = [](std::string_view clause) {
    const auto colours = ColourModeNamed(clause.substr(0, clause.find(' ')));
    return colours ? ModeRequested(*colours) : std::nullopt;
  };
  for (const auto& c : clauses) {
    SCOPED_TRACE(c.clause);
    EXPECT_NE(help.find(c.clause), std::string::npos) << help;
    const std::string_view clause =
        std::string_view(c.clause).substr(std::string_view(c.clause).starts_with("else ") ? 5 : 0);
    EXPECT_EQ(ChooseDrawingMode(ColourMode::Auto, c.environment, c.replies), named(clause));
  }
}

TEST(ParseTerminalReplies, PicksTheRepliesOutOfTypedKeys) {
  const TerminalReplies replies = ParseTerminalReplies(
      "a\x1bP>|XTerm(390)\x1b\\"
      "b\x1bP1$r0;38:2::1:2:3m\x1b\\"
      "\x1b]4;0;rgb:0000/0000/0000\a"
      "\x1b]4;8;rgb:5050/5050/5050\x1b\\"
      "\x1b]4;15;rgb:f/f/f"    // ended by the next sequence
      "\x1b]4;16;rgb:1/2/3\a"  // no entry of ours
      "\x1b]4;3;rgb:12/34\a"   // no colour
      "\x1b[?64;1;22c"
      "c");
  EXPECT_EQ(replies.version, "XTerm(390)");
  EXPECT_EQ(replies.keepsDirectColour, true);
  EXPECT_TRUE(replies.attributesSeen);
  EXPECT_EQ(replies.palette[0], "rgb:0000/0000/0000");
  EXPECT_EQ(replies.palette[8], "rgb:5050/5050/5050");
  EXPECT_EQ(replies.palette[15], "rgb:f/f/f");
  EXPECT_EQ(replies.palette[3], "");
  EXPECT_EQ(replies.typed, "abc");

  const TerminalReplies silent = ParseTerminalReplies("\x1b[?62c");
  EXPECT_EQ(silent.version, "");
  EXPECT_TRUE(silent.attributesSeen);
  EXPECT_FALSE(silent.keepsDirectColour);

  // A terminal that holds a 24-bit colour as an index of its own, and one that cannot say.
  EXPECT_EQ(ParseTerminalReplies("\x1bP1$r0;38;5;16m\x1b\\").keepsDirectColour, false);
  EXPECT_EQ(ParseTerminalReplies("\x1bP0$r\x1b\\").keepsDirectColour, std::nullopt);

  const TerminalReplies unfinished = ParseTerminalReplies("x\x1bP>|XTe");
  EXPECT_FALSE(unfinished.attributesSeen);
  EXPECT_EQ(unfinished.typed, "x\x1bP>|XTe");  // left for the key decoder, which drops it
  EXPECT_EQ(ParseTerminalReplies("\x1b]4;1;rgb:cd/00").typed, "\x1b]4;1;rgb:cd/00");
}

// Cursor reports before and after one character of three bytes, as zutty and Eterm 0.9.6 gave
// them under Xvfb: the first decodes UTF-8, the second counts bytes.
TEST(ParseTerminalReplies, TellsByTheCursorWhetherUtf8IsDecoded) {
  const auto decodes = [](std::string_view input) {
    return DecodesUtf8(ParseTerminalReplies(input, true));
  };
  EXPECT_EQ(decodes("\x1b[1;1R\x1b[1;2R\x1b[?64;1;9;15;21;22c"), true);
  EXPECT_EQ(decodes("\x1b[7;12R\x1b[7;15R"), false);
  EXPECT_EQ(decodes("\x1b[?62c"), std::nullopt);
  // Where no report was asked for, one is what Shift-F3 sends: a key.
  EXPECT_EQ(ParseTerminalReplies("\x1b[1;2R").typed, "\x1b[1;2R");
  const TerminalReplies split = ParseTerminalReplies("\x1b[1;1R\x1b[1;", true);
  EXPECT_EQ(split.cursorColumns, std::vector<int>{1});
  EXPECT_EQ(split.unfinished, 4u);
}

TEST(QuestionsText, AsksThePaletteWithBelAndTheAttributesLast) {
  const std::string both = QuestionsText({.version = true, .palette = true});
  for (int k = 0; k < 16; ++k) {
    EXPECT_NE(both.find("\x1b]4;" + std::to_string(k) + ";?\a"), std::string::npos) << k;
  }
  EXPECT_NE(both.find("\x1b[>0q"), std::string::npos);
  EXPECT_EQ(both.rfind("\x1b[c"), both.size() - 3);
  const std::string palette = QuestionsText({.palette = true});
  EXPECT_EQ(palette.find("\x1b[>0q"), std::string::npos);
  EXPECT_NE(palette.find("\x1bP$qm\x1b\\"), std::string::npos);
  EXPECT_EQ(palette.rfind("\x1b[c"), palette.size() - 3);
}

}  // namespace
}  // namespace player::terminal
