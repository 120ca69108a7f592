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

// What a mode's frames do besides naming colours: where the screen's colours go, what the
// terminal draws differently, and how its palette is given back.
struct ModeQuirks {
  // Where the DAC's colours go into the terminal's palette entries, the sequence that sets one.
  void (*appendEntry)(std::string& out, int textColour, const Rgb8& colour) = nullptr;
  bool synchronizedUpdates = true;  // a frame is shown whole (BeginUpdate, EndUpdate)
  bool brightBackgrounds = true;    // without them, backgrounds 8-15 show as 0-7
  // An entry redefined shows only in what is drawn afterwards: the cells in it are drawn again.
  bool redrawsRedefinedEntries = false;
  // What gives every entry back at once; where empty, each redefined entry is given back on its
  // own (AppendPaletteRestore).
  std::string_view resetsAllEntries{};
  // The terminal has no colours but its entries: they are given back after the last frame,
  // which is drawn in them. Otherwise they are given back first, and the last frame drawn over
  // them in other colours.
  bool lastFrameInEntries = false;
};

const ModeQuirks& QuirksOf(DrawingMode mode);

}  // namespace player::terminal
