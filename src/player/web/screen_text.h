// The text a screen shows, for those who cannot see the canvas: its rows of characters that can
// be seen, as the page can give them to a screen reader.
#pragma once

#include <string>

#include "player/display_snapshot.h"

namespace player::web {

// The rows with text that shows, one a line, without trailing spaces. A character shows when it
// is printable ASCII and its colour differs from its background's in the DAC (a line written in
// black on black, or faded out, is not yet on the screen); others count as spaces. A graphics
// mode and a blank screen give "".
std::string ScreenText(const DisplaySnapshot& screen);

}  // namespace player::web
