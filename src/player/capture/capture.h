// Headless capture: the intro run on the emulated PC with no one watching, its screen written as
// an animated GIF of the whole run or as a PNG of one moment.
#pragma once

#include "player/command_line/options.h"

namespace player {

// How long the GIF shows the closing screen before it starts again.
constexpr double GifFinalHoldSeconds = 3.0;

// Returns the intro's exit status, or CannotBeUsed after a one-line error on standard error. Any
// other failure goes on to the caller, leaving no file.
int Capture(const Options& options);

}  // namespace player
