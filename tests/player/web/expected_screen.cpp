// The screen the web page should show, drawn natively by the pixel renderer, written as a PAM
// image (RGB_ALPHA). It follows the page's rules: keys and breaks pressed while the page waits
// reach the machine at the first refresh after the page's clock; a clock held at T shows the
// screen of the latest refresh at or before T.
//
// Usage: expected_screen [--at T] [--keys-after T WORD,...] [--break-after T] OUT.pam
// Without --at, the screen after the run has ended. Key words are hexadecimal (011B: ESC).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "player/display_snapshot.h"
#include "player/intro_program.h"
#include "player/pixels/capture.h"
#include "player/pixels/psf_file.h"
#include "player/pixels/text_renderer.h"

namespace {

using pc::emulated::Machine;
using namespace player;
using namespace player::pixels;

struct UsageError {
  std::string message;
};

struct Request {
  std::optional<double> at;
  std::optional<double> keysAfter;
  std::vector<std::uint16_t> keys;
  std::optional<double> breakAfter;
  std::string output;
};

double ParseSeconds(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(value >= 0)) throw UsageError{"bad time: " + text};
  return value;
}

std::vector<std::uint16_t> ParseWords(const std::string& text) {
  std::vector<std::uint16_t> words;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    char* end = nullptr;
    const unsigned long word = std::strtoul(item.c_str(), &end, 16);
    if (item.empty() || *end != '\0' || word > 0xFFFF) throw UsageError{"bad key word: " + item};
    words.push_back(static_cast<std::uint16_t>(word));
  }
  if (words.empty()) throw UsageError{"no key words"};
  return words;
}

Request ParseArguments(int argc, char** argv) {
  Request request;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError{argument + " needs a value"};
      return argv[++i];
    };
    if (argument == "--at") {
      request.at = ParseSeconds(value());
    } else if (argument == "--keys-after") {
      request.keysAfter = ParseSeconds(value());
      request.keys = ParseWords(value());
    } else if (argument == "--break-after") {
      request.breakAfter = ParseSeconds(value());
    } else if (argument.starts_with("-") || !request.output.empty()) {
      throw UsageError{"unexpected argument: " + argument};
    } else {
      request.output = argument;
    }
  }
  if (request.output.empty()) throw UsageError{"no output file"};
  return request;
}

// Ends the run once the screen asked for is known.
struct ScreenTaken {};

DisplaySnapshot ExpectedSnapshot(const Request& request) {
  Machine machine;
  DisplaySnapshot latest = TakeSnapshot(machine);
  bool keysTyped = false;
  bool breakPressed = false;
  machine.SetRefreshObserver([&](Machine& m) {
    const double now = m.seconds();
    if (request.at && !(*request.at >= now)) throw ScreenTaken{};
    if (request.keysAfter && !keysTyped && !(*request.keysAfter >= now)) {
      for (const std::uint16_t key : request.keys) m.TypeKey(key);
      keysTyped = true;
    }
    if (request.breakAfter && !breakPressed && !(*request.breakAfter >= now)) {
      m.PressCtrlBreak();
      breakPressed = true;
    }
    latest = TakeSnapshot(m);
  });
  try {
    player::RunIntro(machine);
  } catch (const ScreenTaken&) {
    return latest;
  }
  if (request.at) throw std::runtime_error("the intro ended before the time asked for");
  return TakeSnapshot(machine);
}

void WritePam(const IndexedImage& image, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P7\nWIDTH " << image.width << "\nHEIGHT " << image.height
      << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  const std::vector<std::uint8_t> rgb = ToRgb(image);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    const char pixel[4] = {static_cast<char>(rgb[i]), static_cast<char>(rgb[i + 1]),
                           static_cast<char>(rgb[i + 2]), static_cast<char>(0xFF)};
    out.write(pixel, sizeof pixel);
  }
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Request request = ParseArguments(argc, argv);
    TextRenderer renderer(LoadPsfFile(player::DefaultFontPath));
    WritePam(renderer.Render(ExpectedSnapshot(request)), request.output);
    return 0;
  } catch (const UsageError& error) {
    std::fprintf(stderr, "expected_screen: %s\n", error.message.c_str());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "expected_screen: %s\n", error.what());
    return 1;
  }
}
