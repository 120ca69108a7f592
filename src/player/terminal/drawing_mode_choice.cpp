#include "player/terminal/drawing_mode_choice.h"

#include <cstdlib>

namespace player::terminal {

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Terminals known to repaint cells at once when a palette entry is redefined (OSC 4). A terminal
// that merely answers a palette query is not on this list: some answer and show nothing new.
bool ReplyNamesPaletteTerminal(std::string_view reply) {
  for (std::string_view name : {"XTerm(", "kitty(", "foot(", "WezTerm ", "iTerm2 "}) {
    if (StartsWith(reply, name)) return true;
  }
  return false;
}

bool EnvironmentNamesPaletteTerminal(const TerminalEnvironment& environment) {
  return environment.xtermVersion || environment.vteVersion || environment.kitty ||
         environment.term == "xterm-kitty" || StartsWith(environment.term, "foot") ||
         environment.termProgram == "WezTerm" || environment.termProgram == "iTerm.app";
}

// Multiplexers redraw the whole pane on a palette change, when they pass it on at all.
bool InsideMultiplexer(const TerminalEnvironment& environment, std::string_view reply) {
  return environment.multiplexer || StartsWith(environment.term, "screen") ||
         StartsWith(environment.term, "tmux") || StartsWith(reply, "tmux") ||
         StartsWith(reply, "screen");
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
  environment.multiplexer = std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr;
  return environment;
}

bool EnvironmentDecides(const TerminalEnvironment& environment) {
  return InsideMultiplexer(environment, "") || EnvironmentNamesPaletteTerminal(environment);
}

DrawingMode ChooseDrawingMode(ColourMode requested, const TerminalEnvironment& environment,
                              std::string_view versionReply) {
  switch (requested) {
    case ColourMode::Palette:
      return DrawingMode::Palette;
    case ColourMode::TrueColour:
      return DrawingMode::TrueColour;
    case ColourMode::Colours256:
      return DrawingMode::Colours256;
    case ColourMode::Auto:
      break;
  }
  // The variables of the terminal outside a multiplexer live on in its sessions, and say nothing of
  // what the multiplexer passes on. 256 colours it always does; 24-bit ones screen 4 reads as other
  // attributes, and tmux passes on only to a terminal it knows takes them.
  if (InsideMultiplexer(environment, versionReply)) return DrawingMode::Colours256;
  const bool known =
      ReplyNamesPaletteTerminal(versionReply) || EnvironmentNamesPaletteTerminal(environment);
  if (known) return DrawingMode::Palette;
  if (environment.colorTerm == "truecolor" || environment.colorTerm == "24bit" || known) {
    return DrawingMode::TrueColour;
  }
  return DrawingMode::Colours256;
}

}  // namespace player::terminal
