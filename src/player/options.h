// The host program's command line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace player {

enum class ColourMode { Auto, Palette, TrueColour, Colours256 };

// The names --colors takes, the one list of them.
struct ColourModeName {
  const char* name;
  ColourMode mode;
};
inline constexpr ColourModeName ColourModeNames[] = {{"auto", ColourMode::Auto},
                                                     {"palette", ColourMode::Palette},
                                                     {"truecolor", ColourMode::TrueColour},
                                                     {"256", ColourMode::Colours256}};

// The mode `name` names, in any case.
std::optional<ColourMode> ColourModeNamed(std::string_view name);

struct Options {
  double speed = 1.0;  // scales the emulated processor's clock
  ColourMode colours = ColourMode::Auto;
  std::optional<double> escAfterSeconds;  // ESC typed at this emulated time
  std::string capturePath;                // .png or .gif: capture instead of playing
  std::optional<double> atSeconds;        // the moment a PNG capture shows
  std::string fontPath;                   // PSF font for pixels; empty: the system's
  bool window = false;
};

// Parses the command line. On an error, --help or --version, prints one line to `errors` or the
// text to `out` and returns the exit status to end with.
std::optional<int> ParseOptions(int argc, char** argv, Options& options, std::FILE* out = stdout,
                                std::FILE* errors = stderr);

}  // namespace player
