// The default front end: the intro on an emulated PC, drawn in the controlling terminal.
#pragma once

#include "player/command_line/options.h"

namespace player {

// Plays in the controlling terminal and gives the program's exit status. The terminal is given
// back as it was found on every way out; the emulated screen's last picture stays on it. A failure
// of the host, once the terminal is given back, goes on to the caller.
int PlayInTerminal(const Options& options);

}  // namespace player
