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

#include "player/pixels/psf_file.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"
#include "player/run/front_end.h"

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

// The page as a front end whose clock holds at the time asked for.
class Page : public FrontEnd {
 public:
  explicit Page(const Request& request) : request_(request) {}

  void WaitUntil(double seconds) override {
    now_ = seconds;
    if (request_.at && !(*request_.at >= now_)) throw ScreenTaken{};
  }

  void TakeInput(Machine& m) override {
    if (request_.keysAfter && !keysTyped_ && !(*request_.keysAfter >= now_)) {
      for (const std::uint16_t key : request_.keys) m.TypeKey(key);
      keysTyped_ = true;
    }
    if (request_.breakAfter && !breakPressed_ && !(*request_.breakAfter >= now_)) {
      m.PressCtrlBreak();
      breakPressed_ = true;
    }
  }

  void Show(const DisplaySnapshot& screen, Machine&) override { latest = screen; }

  void Ended(const DisplaySnapshot& screen, Machine&) override {
    if (request_.at) throw std::runtime_error("the intro ended before the time asked for");
    latest = screen;
  }

  DisplaySnapshot latest;

 private:
  const Request& request_;
  double now_ = 0;
  bool keysTyped_ = false;
  bool breakPressed_ = false;
};

DisplaySnapshot ExpectedSnapshot(const Request& request) {
  RunSettings settings;
  settings.echoStandardOutput = false;
  IntroRun run(settings);
  Page page(request);
  try {
    RunWith(run, page);
  } catch (const ScreenTaken&) {
  }
  return page.latest;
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
    TextRenderer renderer(LoadPsfFile(player::pixels::DefaultFontPath));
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
