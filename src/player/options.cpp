#include "player/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "player/decimal_number.h"

namespace player {
namespace {

// Far outside these ranges the emulated clock rounds to nothing or overflows; a day of emulated
// time is more than any run or capture needs.
constexpr double MinSpeed = 0.01, MaxSpeed = 100.0;
constexpr double MaxSeconds = 86400.0;

constexpr const char* Help =
    "Usage: intro [OPTION]...\n"
    "Plays the intro on an emulated PC: in this terminal, in a window, or into a file.\n"
    "ESC ends the glow; Ctrl-Break (SIGINT in the terminal) ends the program with status 255.\n"
    "\n"
    "  --speed FACTOR       the emulated processor's speed, 0.01 to 100; 2 is twice as fast\n"
    "                       (default 1)\n"
    "  --colors MODE        how the terminal is drawn: palette (its 16 colours set to the\n"
    "                       emulated ones), truecolor (24-bit colours), 256 (the 256-colour\n"
    "                       set), or auto (the default): the exact mode this terminal draws\n"
    "                       at the least cost, 256 inside tmux or screen, else truecolor\n"
    "                       where COLORTERM says so, else 256\n"
    "  --esc-after SECONDS  press ESC at this emulated time, 0 to 86400 (default: when the\n"
    "                       key is pressed; 5 for a capture)\n"
    "  --capture FILE       write the whole run to FILE.gif, or one screen to FILE.png\n"
    "  --at SECONDS         the emulated time a PNG capture shows, 0 to 86400 (default: the\n"
    "                       screen the program leaves at its end)\n"
    "  --font FILE          PSF font for captures and the window (default\n"
    "                       /usr/share/consolefonts/default8x16.psf.gz)\n"
    "  --window             play in a window\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit status: the program's (0, or 255 after Ctrl-Break); 1 when there is no usable\n"
    "terminal, font or output file; 2 for a bad option.\n";

struct ColourName {
  const char* name;
  ColourMode mode;
};
constexpr ColourName ColourNames[] = {{"auto", ColourMode::Auto},
                                      {"palette", ColourMode::Palette},
                                      {"truecolor", ColourMode::TrueColour},
                                      {"256", ColourMode::Colours256}};

// A decimal number, all of `text`, finite and within [low, high]; otherwise says why on one line.
std::optional<double> Number(std::FILE* errors, const char* option, const std::string& text,
                             double low, double high, const char* range) {
  const auto number = ReadDecimal(text);
  if (!number || std::isnan(number->value)) {
    std::fprintf(errors, "intro: %s needs a number, not \"%s\"\n", option, text.c_str());
    return std::nullopt;
  }
  const double value = number->value;
  if (number->outOfRange || !std::isfinite(value) || value < low || value > high) {
    std::fprintf(errors, "intro: %s must be %s, not %s\n", option, range, text.c_str());
    return std::nullopt;
  }
  return value;
}

std::optional<ColourMode> Colours(std::FILE* errors, const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [name, mode] : ColourNames) {
    if (lower == name) return mode;
  }
  std::fprintf(errors, "intro: --colors must be auto, palette, truecolor or 256, not \"%s\"\n",
               text.c_str());
  return std::nullopt;
}

bool EndsWith(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& options, std::FILE* out,
                                std::FILE* errors) {
  CLI::App app;
  app.set_help_flag("-h,--help");
  app.set_version_flag("--version", "intro " INTRO_VERSION);
  std::optional<std::string> speed, colours, escAfter, at;
  app.add_option("--speed", speed)->type_name("FACTOR");
  app.add_option("--colors", colours)->type_name("MODE");
  app.add_option("--esc-after", escAfter)->type_name("SECONDS");
  app.add_option("--capture", options.capturePath)->type_name("FILE");
  app.add_option("--at", at)->type_name("SECONDS");
  app.add_option("--font", options.fontPath)->type_name("FILE");
  app.add_flag("--window", options.window);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(Help, out);
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::fputs("intro " INTRO_VERSION "\n", out);
    return 0;
  } catch (const CLI::ParseError& error) {
    std::fprintf(errors, "intro: %s (see intro --help)\n", error.what());
    return 2;
  }

  if (speed) {
    const auto value = Number(errors, "--speed", *speed, MinSpeed, MaxSpeed, "from 0.01 to 100");
    if (!value) return 2;
    options.speed = *value;
  }
  const char* const seconds = "from 0 to 86400 (seconds)";
  if (escAfter) {
    options.escAfterSeconds = Number(errors, "--esc-after", *escAfter, 0.0, MaxSeconds, seconds);
    if (!options.escAfterSeconds) return 2;
  }
  if (at) {
    options.atSeconds = Number(errors, "--at", *at, 0.0, MaxSeconds, seconds);
    if (!options.atSeconds) return 2;
  }
  if (colours) {
    const auto mode = Colours(errors, *colours);
    if (!mode) return 2;
    options.colours = *mode;
  }
  const std::string& capture = options.capturePath;
  if (!capture.empty() && !EndsWith(capture, ".png") && !EndsWith(capture, ".gif")) {
    std::fputs("intro: the capture file must end in .png or .gif\n", errors);
    return 2;
  }
  if (options.atSeconds && !EndsWith(capture, ".png")) {
    std::fputs("intro: --at goes with --capture FILE.png\n", errors);
    return 2;
  }
  if (options.window && !capture.empty()) {
    std::fputs("intro: --window and --capture cannot be used together\n", errors);
    return 2;
  }
  return std::nullopt;
}

}  // namespace player
