// The Linux console's own colour sequences. Its palette has 16 entries, set with ESC ] P and
// reset with ESC ] R; on the VGA text console entry n is DAC register n with bits 0 and 2 swapped,
// shown through an attribute controller the kernel sets to 0-15, so the emulated PC's text colour
// k goes into entry ConsoleEntry(k) and is drawn with that number as an SGR colour.
#pragma once

#include <optional>
#include <string>

#include "player/run/display_snapshot.h"
#include "player/terminal/colour_codes.h"

namespace player::terminal {

// The console's colour order is ANSI's (red is 1), the PC's has blue at 1: bits 0 and 2 swap.
constexpr int ConsoleEntry(int textColour) {
  return (textColour & 0xA) | (textColour & 1) << 2 | (textColour & 4) >> 2;
}

// SGR parameters for foreground `textColour`: 30-37 with 1 (bright) or 22 (dark). The console
// keeps bold until 22 and takes 90-97 as bold plus a colour, so the intensity is always said
// where it changes from `previous` (or is not known).
void AppendConsoleForeground(std::string& out, int textColour, std::optional<int> previous);

// SGR parameters for background `textColour`: 40-47. The VGA console has no bright backgrounds
// (bit 7 of its attributes blinks), so 8-15 show as 0-7.
void AppendConsoleBackground(std::string& out, int textColour);

// ESC ] P n rrggbb: console entry n (for `textColour`) becomes `colour`.
void AppendConsolePaletteEntry(std::string& out, int textColour, const Rgb8& colour);

// Every console entry back to the kernel's own colours.
constexpr const char* ConsolePaletteReset = "\x1b]R";

// The console draws as the bytes come, with no synchronized updates; has no bright backgrounds;
// as a framebuffer console gives a new entry only to what it draws afterwards; and has no colours
// but its 16, so its palette can only be reset after the last frame.
extern const ModeQuirks ConsoleQuirks;

}  // namespace player::terminal
