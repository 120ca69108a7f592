// How a colour is named to the terminal in each drawing mode, and the escape sequences that do it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/run/display_snapshot.h"

namespace player::terminal {

enum class DrawingMode {
  Palette,     // cells in indexed colours 0-15, the terminal's palette redefined to the DAC's
  TrueColour,  // every colour as 24-bit red, green, blue
  Colours256,  // the nearest of the 6x6x6 cube and the grey ramp (16-255)
  Console,     // the Linux console: its 16 entries set to the DAC's (console_codes.h)
};

// The 256-colour index (16-255, never the user's 0-15) that looks nearest to `colour`.
std::uint8_t Nearest256(Rgb8 colour);

// The colour of index 16-255 as xterm defines it; black for 0-15, which are the user's own.
Rgb8 Colour256(std::uint8_t index);

// One colour as the mode names it: the text colour in palette and console mode, the index in
// 256-colour mode, 24-bit red-green-blue otherwise.
using ColourCode = std::uint32_t;
ColourCode CodeOf(DrawingMode mode, std::uint8_t textColour, const Rgb8& rgb);

void AppendNumber(std::string& out, unsigned value);

// The parameters of a select-graphic-rendition sequence that set the foreground or background.
// `previous`, the foreground the terminal has, spares the console's intensity where it stays.
void AppendForeground(std::string& out, DrawingMode mode, ColourCode code,
                      std::optional<ColourCode> previous = std::nullopt);
void AppendBackground(std::string& out, DrawingMode mode, ColourCode code);

// The terminal's own colours of entries 0-15 as it named them when asked ("rgb:cdcd/0000/0000");
// empty where it said nothing.
using TerminalPalette = std::array<std::string, 16>;

// Whether `spec` is a colour as terminals name it in a reply: rgb: and three groups of 1-4 hex
// digits. Only such a colour is ever sent back.
bool IsColourSpec(std::string_view spec);

// Gives entry `index` back: OSC 104, one index a sequence since some terminals reset only part of
// a list; then OSC 4 with the colour the terminal said it had, where it said one, since some
// ignore OSC 104 and others reset to a colour other than the one they started with.
void AppendPaletteRestore(std::string& out, int index, const TerminalPalette& own);

// The same for each of indices 0-15.
std::string PaletteRestoreAll(const TerminalPalette& own);

// OSC 4: palette index `index` becomes `colour`.
void AppendPaletteEntry(std::string& out, int index, const Rgb8& colour);

}  // namespace player::terminal
