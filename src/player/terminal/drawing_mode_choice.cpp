#include "player/terminal/drawing_mode_choice.h"

#include <cstdlib>

namespace player::terminal {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The terminals told apart, by their XTVERSION reply or their own variables.
enum class Terminal {
  Unknown,
  XTerm,
  Vte,
  Kitty,
  Konsole,
  Alacritty,
  Foot,
  WezTerm,
  ITerm2,
  St,
  Urxvt,
  Mlterm,
  Zutty
};

Terminal FromReply(std::string_view reply) {
  const struct {
    std::string_view start;
    Terminal terminal;
  } replies[] = {{"XTerm(", Terminal::XTerm},     {"kitty(", Terminal::Kitty},
                 {"Konsole ", Terminal::Konsole}, {"foot(", Terminal::Foot},
                 {"WezTerm ", Terminal::WezTerm}, {"iTerm2 ", Terminal::ITerm2}};
  for (const auto& known : replies) {
    if (reply.starts_with(known.start)) return known.terminal;
  }
  return Terminal::Unknown;
}

// Terminals that name themselves nowhere, by their device attributes reply: zutty answers no
// version question, and reports an unknown setting for DECRQSS of SGR.
Terminal FromAttributes(std::string_view attributes) {
  return attributes == "?64;1;9;15;21;22" ? Terminal::Zutty : Terminal::Unknown;
}

// A terminal started from another's shell inherits that one's variables too: when they name more
// than one terminal, they name none.
Terminal FromEnvironment(const TerminalEnvironment& environment) {
  const struct {
    bool named;
    Terminal terminal;
  } variables[] = {
      {environment.xtermVersion, Terminal::XTerm},
      {environment.vteVersion, Terminal::Vte},
      {environment.kitty || environment.term == "xterm-kitty", Terminal::Kitty},
      {environment.konsole, Terminal::Konsole},
      {environment.alacritty || environment.term == "alacritty", Terminal::Alacritty},
      {environment.term.starts_with("foot"), Terminal::Foot},
      {environment.term == "st" || environment.term.starts_with("st-"), Terminal::St},
      {environment.term.starts_with("rxvt-unicode"), Terminal::Urxvt},
      {environment.term.starts_with("mlterm"), Terminal::Mlterm},
      {environment.termProgram == "WezTerm", Terminal::WezTerm},
      {environment.termProgram == "iTerm.app", Terminal::ITerm2},
  };
  Terminal found = Terminal::Unknown;
  for (const auto& variable : variables) {
    if (!variable.named) continue;
    if (found != Terminal::Unknown) return Terminal::Unknown;
    found = variable.terminal;
  }
  return found;
}

// The exact mode each terminal spends least on, terminal and X server together (the table in
// docs/2026-12-25-terminal.md): palette mode where redefining a palette entry repaints at once and
// costs no more than 24-bit colour, for it sends a hundredth of the bytes; urxvt's only exact mode,
// since it draws 24-bit colours from a store of its own that runs out. Foot, WezTerm and iTerm2
// were not measured; they repaint at once.
DrawingMode CheapestExactMode(Terminal terminal) {
  switch (terminal) {
    case Terminal::Vte:  // the two cost the same, within the spread of the runs
    case Terminal::Kitty:
    case Terminal::Alacritty:
    case Terminal::Foot:
    case Terminal::WezTerm:
    case Terminal::ITerm2:
    case Terminal::Urxvt:
    case Terminal::Mlterm:
      return DrawingMode::Palette;
    case Terminal::XTerm:
    case Terminal::Konsole:  // takes no palette changes at all
    case Terminal::St:
    case Terminal::Zutty:  // exact in 24-bit colour; its palette mode is not
    case Terminal::Unknown:
      break;
  }
  return DrawingMode::TrueColour;
}

// tmux answers the version question itself, and from 3.3 on takes OSC 4 into the pane's own
// palette, which it draws with the outer terminal's exact colours.
bool InsideTmux(const TerminalEnvironment& environment, std::string_view reply) {
  return environment.insideTmux || environment.term.starts_with("tmux") ||
         reply.starts_with("tmux ");
}

bool TmuxTakesPalette(std::string_view reply) {
  if (!reply.starts_with("tmux ")) return false;
  reply.remove_prefix(5);
  while (!reply.empty() && (reply[0] < '0' || reply[0] > '9')) reply.remove_prefix(1);
  int numbers[2] = {0, 0};
  for (int& number : numbers) {
    while (!reply.empty() && reply[0] >= '0' && reply[0] <= '9' && number < 1000) {
      number = number * 10 + (reply[0] - '0');
      reply.remove_prefix(1);
    }
    if (!reply.empty() && reply[0] == '.') reply.remove_prefix(1);
  }
  return numbers[0] > 3 || (numbers[0] == 3 && numbers[1] >= 3);
}

// screen passes on no palette change, and reads 24-bit colours as other attributes.
bool InsideScreen(const TerminalEnvironment& environment, std::string_view reply) {
  return environment.insideScreen || environment.term.starts_with("screen") ||
         reply.starts_with("screen");
}

// A terminal description of direct colour ("xterm-direct"), or the variable terminals set for
// 24-bit colour.
bool NamesDirectColour(const TerminalEnvironment& environment) {
  const std::string_view term = environment.term;
  return environment.colorTerm == "truecolor" || environment.colorTerm == "24bit" ||
         (term.size() > 7 && term.substr(term.size() - 7) == "-direct");
}

}  // namespace

std::optional<DrawingMode> ModeRequested(ColourMode requested) {
  switch (requested) {
    case ColourMode::Palette:
      return DrawingMode::Palette;
    case ColourMode::TrueColour:
      return DrawingMode::TrueColour;
    case ColourMode::Colours256:
      return DrawingMode::Colours256;
    case ColourMode::Console:
      return DrawingMode::Console;
    case ColourMode::Auto:
      break;
  }
  return std::nullopt;
}

namespace {

// The kernel's own terminal takes neither OSC 4 nor 24-bit colours (it rounds them to its 16),
// and answers no version query; TERM says so also over a remote login from it.
bool OnLinuxConsole(const TerminalEnvironment& environment) {
  return environment.term == "linux" || environment.virtualConsole;
}

}  // namespace

TerminalEnvironment TerminalEnvironment::FromProcess() {
  TerminalEnvironment environment;
  environment.term = Variable("TERM");
  environment.colorTerm = Variable("COLORTERM");
  environment.termProgram = Variable("TERM_PROGRAM");
  environment.xtermVersion = std::getenv("XTERM_VERSION") != nullptr;
  environment.vteVersion = std::getenv("VTE_VERSION") != nullptr;
  environment.kitty = std::getenv("KITTY_WINDOW_ID") != nullptr;
  environment.konsole = std::getenv("KONSOLE_VERSION") != nullptr;
  environment.alacritty = std::getenv("ALACRITTY_WINDOW_ID") != nullptr;
  environment.insideTmux = std::getenv("TMUX") != nullptr;
  environment.insideScreen = std::getenv("STY") != nullptr;
  return environment;
}

bool TakesPaletteChanges(const TerminalEnvironment& environment, std::string_view versionReply) {
  if (InsideTmux(environment, versionReply)) return TmuxTakesPalette(versionReply);
  if (InsideScreen(environment, versionReply) || OnLinuxConsole(environment)) return false;
  Terminal terminal = FromReply(versionReply);
  if (terminal == Terminal::Unknown) terminal = FromEnvironment(environment);
  return terminal == Terminal::XTerm || terminal == Terminal::St ||
         CheapestExactMode(terminal) == DrawingMode::Palette;
}

bool EnvironmentDecides(const TerminalEnvironment& environment) {
  // Inside tmux its version decides, which only it can tell; the outer terminal's variables live
  // on in its sessions, as in screen's.
  if (InsideTmux(environment, "")) return false;
  return InsideScreen(environment, "") || OnLinuxConsole(environment) ||
         FromEnvironment(environment) != Terminal::Unknown;
}

DrawingMode ChooseDrawingMode(ColourMode requested, const TerminalEnvironment& environment,
                              const TerminalReplies& replies) {
  if (const auto mode = ModeRequested(requested)) return *mode;
  // Multiplexers pass on 256 colours always; what else they pass on depends on them, not on the
  // outer terminal's variables, which live on in their sessions.
  if (InsideTmux(environment, replies.version)) {
    return TmuxTakesPalette(replies.version) ? DrawingMode::Palette : DrawingMode::Colours256;
  }
  if (InsideScreen(environment, replies.version)) return DrawingMode::Colours256;
  if (OnLinuxConsole(environment)) return DrawingMode::Console;
  Terminal terminal = FromReply(replies.version);
  if (terminal == Terminal::Unknown) terminal = FromAttributes(replies.attributes);
  if (terminal == Terminal::Unknown) terminal = FromEnvironment(environment);
  if (terminal != Terminal::Unknown) return CheapestExactMode(terminal);
  if (NamesDirectColour(environment) || replies.keepsDirectColour == true) {
    return DrawingMode::TrueColour;
  }
  return DrawingMode::Colours256;
}

}  // namespace player::terminal
