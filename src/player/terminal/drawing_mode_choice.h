// Which drawing mode suits the terminal: asked for on the command line, or worked out from what the
// terminal says it is (its replies) and what the environment says.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "player/command_line/options.h"
#include "player/terminal/colour_codes.h"
#include "player/terminal/terminal_replies.h"

namespace player::terminal {

struct TerminalEnvironment {
  std::string term;             // TERM
  std::string colorTerm;        // COLORTERM
  std::string termProgram;      // TERM_PROGRAM
  bool xtermVersion = false;    // XTERM_VERSION set
  bool vteVersion = false;      // VTE_VERSION set
  bool kitty = false;           // KITTY_WINDOW_ID set
  bool konsole = false;         // KONSOLE_VERSION set
  bool alacritty = false;       // ALACRITTY_WINDOW_ID set
  bool insideTmux = false;      // TMUX set
  bool insideScreen = false;    // STY set
  bool virtualConsole = false;  // the terminal is one of the Linux console's (virtual_console.h)

  static TerminalEnvironment FromProcess();
};

// Whether the environment alone settles the mode, so no question need be asked of the terminal.
bool EnvironmentDecides(const TerminalEnvironment& environment);

// Whether the terminal is known to take palette changes: where a link cannot carry 24-bit frames
// at the glow's rate, palette mode is the cheaper exact mode.
bool TakesPaletteChanges(const TerminalEnvironment& environment, std::string_view versionReply);

// The mode a --colors other than auto asks for; nothing for auto.
std::optional<DrawingMode> ModeRequested(ColourMode requested);

// `replies` are what the terminal answered (its version "XTerm(390)", "tmux 3.3a"), empty if it
// was not asked or gave none.
DrawingMode ChooseDrawingMode(ColourMode requested, const TerminalEnvironment& environment,
                              const TerminalReplies& replies);

}  // namespace player::terminal
