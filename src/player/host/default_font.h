// The font captures, the window and the web page draw with unless told otherwise: Debian's
// console-data keeps its code page 437 font there. The build sets it (INTRO_DEFAULT_FONT).
#pragma once

namespace player {

inline constexpr const char* DefaultFontPath = INTRO_DEFAULT_FONT;

}  // namespace player
