// The command line over any arguments: accepted or refused with a status, and what is accepted is
// in range: finite numbers within their limits, a capture file that is a PNG or a GIF.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "player/options.h"

namespace {

bool EndsWith(const std::string& text, const char* ending) {
  const std::string end = ending;
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Messages and help by the thousand would drown the fuzzer's own output. glibc's standard
  // streams are variables that may be set; the sanitizers and libFuzzer write elsewhere.
  stdout = std::fopen("/dev/null", "w");
  stderr = std::fopen("/dev/null", "w");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One argument after another, each ended by a zero byte.
  std::vector<std::string> arguments{"dosintro"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) arguments.push_back(current);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  player::Options options;
  const auto status =
      player::ParseOptions(static_cast<int>(arguments.size()), argv.data(), options);
  if (status) {
    fuzz::Check(*status == 0 || *status == 2, "an exit status other than 0 or 2");
    return 0;
  }
  fuzz::Check(std::isfinite(options.speed) && options.speed >= 0.01 && options.speed <= 100,
              "--speed out of range");
  if (options.escAfterSeconds) {
    fuzz::Check(std::isfinite(*options.escAfterSeconds) && *options.escAfterSeconds >= 0,
                "--esc-after out of range");
  }
  if (options.atSeconds) {
    fuzz::Check(std::isfinite(*options.atSeconds) && *options.atSeconds >= 0, "--at out of range");
    fuzz::Check(EndsWith(options.capturePath, ".png"), "--at without a PNG capture");
  }
  if (!options.capturePath.empty()) {
    fuzz::Check(EndsWith(options.capturePath, ".png") || EndsWith(options.capturePath, ".gif"),
                "a capture file neither PNG nor GIF");
    fuzz::Check(!options.window, "--window with --capture");
  }
  return 0;
}
