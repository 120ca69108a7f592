// Plays the intro in a window: the emulated VGA's pixels, the window's keys as BIOS keys, paced
// by the emulated clock.
#pragma once

#include "player/command_line/options.h"

namespace player {

// Returns the intro's exit status (255 when the window was closed, which presses Ctrl-Break), or
// 1 after a one-line error on standard error. Any other failure goes on to the caller, with SDL
// given back.
int PlayInWindow(const Options& options);

}  // namespace player
