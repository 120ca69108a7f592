#include "player/terminal/drawing_mode_choice.h"

#include <gtest/gtest.h>

#include "player/terminal/version_query.h"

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
  xtermInTmux.multiplexer = true;
  // The variables of the terminal outside screen leak into its session.
  TerminalEnvironment vteInScreen = env("screen.xterm-256color", "truecolor");
  vteInScreen.vteVersion = true;
  vteInScreen.xtermVersion = true;
  vteInScreen.multiplexer = true;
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
  tmuxOnConsole.multiplexer = true;

  const struct {
    const char* name;
    ColourMode requested;
    TerminalEnvironment environment;
    const char* reply;
    DrawingMode expected;
  } cases[] = {
      {"forced palette", ColourMode::Palette, env("vt100"), "", DrawingMode::Palette},
      {"forced 256", ColourMode::Colours256, vte, "", DrawingMode::Colours256},
      {"forced 24-bit", ColourMode::TrueColour, env("linux"), "", DrawingMode::TrueColour},
      // Each identified terminal in the exact mode it spends least on.
      {"xterm by its variable", ColourMode::Auto, xterm, "", DrawingMode::TrueColour},
      {"xterm by its reply", ColourMode::Auto, env("xterm-256color"), "XTerm(390)",
       DrawingMode::TrueColour},
      {"kitty by its reply", ColourMode::Auto, env("xterm-256color"), "kitty(0.35.2)",
       DrawingMode::Palette},
      {"kitty by TERM", ColourMode::Auto, env("xterm-kitty"), "", DrawingMode::Palette},
      {"VTE by its variable", ColourMode::Auto, vte, "", DrawingMode::Palette},
      {"Konsole by its variable", ColourMode::Auto, konsole, "", DrawingMode::TrueColour},
      {"Konsole by its reply", ColourMode::Auto, env("xterm-256color"), "Konsole 22.12.3",
       DrawingMode::TrueColour},
      {"alacritty by its variable", ColourMode::Auto, alacritty, "", DrawingMode::Palette},
      {"alacritty by TERM", ColourMode::Auto, env("alacritty", "truecolor"), "",
       DrawingMode::Palette},
      {"WezTerm by TERM_PROGRAM", ColourMode::Auto, wezterm, "", DrawingMode::Palette},
      {"two terminals' variables and no reply", ColourMode::Auto, vteFromXterm, "",
       DrawingMode::TrueColour},
      {"two terminals' variables and a reply", ColourMode::Auto, vteFromXterm, "kitty(0.26.5)",
       DrawingMode::Palette},
      {"known, but inside tmux", ColourMode::Auto, xtermInTmux, "XTerm(390)",
       DrawingMode::Colours256},
      {"tmux answering for itself", ColourMode::Auto, env("xterm-256color", "truecolor"),
       "tmux 3.3a", DrawingMode::Colours256},
      {"the outer terminal's variables inside screen", ColourMode::Auto, vteInScreen, "",
       DrawingMode::Colours256},
      {"24-bit inside screen when asked for", ColourMode::TrueColour, vteInScreen, "",
       DrawingMode::TrueColour},
      {"screen by TERM", ColourMode::Auto, env("screen-256color"), "", DrawingMode::Colours256},
      {"unknown with COLORTERM", ColourMode::Auto, env("xterm-256color", "truecolor"), "",
       DrawingMode::TrueColour},
      {"unknown with 24bit", ColourMode::Auto, env("xterm", "24bit"), "", DrawingMode::TrueColour},
      {"a terminal that answers but is unknown", ColourMode::Auto, env("xterm-256color"),
       "SomeTerm 1.0", DrawingMode::Colours256},
      {"nothing known", ColourMode::Auto, env("xterm-256color"), "", DrawingMode::Colours256},
      {"the Linux console by TERM", ColourMode::Auto, env("linux"), "", DrawingMode::Console},
      {"a virtual console with another TERM", ColourMode::Auto, onConsole, "",
       DrawingMode::Console},
      {"tmux on the console", ColourMode::Auto, tmuxOnConsole, "", DrawingMode::Colours256},
      {"screen on the console", ColourMode::Auto, env("screen.linux"), "", DrawingMode::Colours256},
      {"forced console", ColourMode::Console, xterm, "", DrawingMode::Console},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseDrawingMode(c.requested, c.environment, c.reply), c.expected) << c.name;
  }
  // Only a terminal the variables name alone, or a multiplexer, spares the question.
  EXPECT_TRUE(EnvironmentDecides(xterm));
  EXPECT_TRUE(EnvironmentDecides(vteInScreen));
  EXPECT_TRUE(EnvironmentDecides(env("screen-256color")));
  EXPECT_TRUE(EnvironmentDecides(env("linux")));  // the console answers no version query
  EXPECT_TRUE(EnvironmentDecides(onConsole));
  EXPECT_FALSE(EnvironmentDecides(vteFromXterm));
  EXPECT_FALSE(EnvironmentDecides(env("xterm-256color", "truecolor")));
}

TEST(ParseVersionReplies, PicksTheRepliesOutOfTypedKeys) {
  const VersionReplies replies = ParseVersionReplies(
      "a\x1bP>|XTerm(390)\x1b\\"
      "b\x1b[?64;1;22c"
      "c");
  EXPECT_EQ(replies.version, "XTerm(390)");
  EXPECT_TRUE(replies.attributesSeen);
  EXPECT_EQ(replies.typed, "abc");

  const VersionReplies silent = ParseVersionReplies("\x1b[?62c");
  EXPECT_EQ(silent.version, "");
  EXPECT_TRUE(silent.attributesSeen);

  const VersionReplies unfinished = ParseVersionReplies("x\x1bP>|XTe");
  EXPECT_FALSE(unfinished.attributesSeen);
  EXPECT_EQ(unfinished.typed, "x\x1bP>|XTe");  // left for the key decoder, which drops it
}

}  // namespace
}  // namespace player::terminal
