// What the command line sets: the options every front end reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "player/host/default_font.h"

namespace player {

enum class ColourMode { Auto, Palette, TrueColour, Colours256, Console };

// The names --colors takes, the one list of them, each with what the help says of it.
struct ColourModeName {
  const char* name;
  ColourMode mode;
  const char* help;
};
inline constexpr ColourModeName ColourModeNames[] = {
    {"auto", ColourMode::Auto,
     "the exact mode this terminal draws at the least cost; console on the Linux console, "
     "palette inside tmux 3.3 or later, 256 inside older tmux or screen, else truecolor where "
     "COLORTERM says so, else 256"},
    {"palette", ColourMode::Palette, "its 16 colours set to the emulated ones"},
    {"truecolor", ColourMode::TrueColour, "24-bit colours"},
    {"256", ColourMode::Colours256, "the 256-colour set"},
    {"console", ColourMode::Console, "the Linux console's 16 colours set to the emulated ones"},
};

// The mode `name` names, in any case.
std::optional<ColourMode> ColourModeNamed(std::string_view name);

// With no --esc-after, a capture types ESC at this emulated time, so that it always ends.
inline constexpr double DefaultCaptureEscSeconds = 5.0;

struct Options {
  double speed = 1.0;  // scales the emulated processor's clock
  ColourMode colours = ColourMode::Auto;
  std::optional<double> escAfterSeconds;   // ESC typed at this emulated time
  std::string capturePath;                 // .png or .gif: capture instead of playing
  std::optional<double> atSeconds;         // the moment a PNG capture shows
  std::string fontPath = DefaultFontPath;  // PSF font for pixels
  bool window = false;
};

enum class CaptureFormat { Png, Gif };

// What a capture to `path` writes, by its ending in any case; nothing for an ending that is
// neither.
std::optional<CaptureFormat> CaptureFormatOf(std::string_view path);

}  // namespace player
