#include "player/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>

namespace player {

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  CLI::App app{"Plays the intro on an emulated PC: in this terminal, in a window, or into a file."};
  app.option_defaults()->always_capture_default();
  // Far outside this range the emulated clock rounds to nothing or overflows.
  app.add_option("--speed", options.speed, "emulated processor speed, 2 = twice as fast")
      ->check(CLI::Range(0.01, 100.0));
  const std::map<std::string, ColourMode> colourModes = {{"auto", ColourMode::Auto},
                                                         {"palette", ColourMode::Palette},
                                                         {"truecolor", ColourMode::TrueColour},
                                                         {"256", ColourMode::Colours256}};
  app.add_option("--colors", options.colours, "terminal colours: auto, palette, truecolor, 256")
      ->transform(CLI::CheckedTransformer(colourModes, CLI::ignore_case));
  app.add_option("--esc-after", options.escAfterSeconds, "press ESC at this emulated time (s)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--capture", options.capturePath, "write the run to FILE.gif, or FILE.png")
      ->check([](const std::string& path) -> std::string {
        const auto dot = path.rfind('.');
        const std::string ending = dot == std::string::npos ? "" : path.substr(dot);
        return ending == ".png" || ending == ".gif" ? ""
                                                    : "the capture file must end in .png or .gif";
      });
  app.add_option("--at", options.atSeconds, "emulated time (s) that a PNG capture shows")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--font", options.fontPath, "PSF font file for pixel output");
  app.add_flag("--window", options.window, "play in a window");
  app.get_formatter()->column_width(24);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "intro: %s (see intro --help)\n", error.what());
    return 2;
  }
  const std::string& capture = options.capturePath;
  if (options.atSeconds && (capture.size() < 4 || capture.compare(capture.size() - 4, 4, ".png"))) {
    std::fputs("intro: --at goes with --capture FILE.png\n", stderr);
    return 2;
  }
  if (options.window && !options.capturePath.empty()) {
    std::fputs("intro: --window and --capture cannot be used together\n", stderr);
    return 2;
  }
  return std::nullopt;
}

}  // namespace player
