// The command line over any arguments: accepted or refused with a status, and what is accepted is
// in range: finite numbers within their rows' limits, a capture file that is a PNG or a GIF.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "player/command_line/option_table.h"
#include "player/command_line/parse_options.h"

namespace {

// An argument of one byte from 1 on is the name of the option table's row of that number, so
// every option is tried, a new one too, without a dictionary naming it.
std::string Argument(const std::string& bytes) {
  const auto rows = player::OptionTable();
  if (bytes.size() == 1 && bytes[0] >= 1 && static_cast<std::size_t>(bytes[0]) <= rows.size()) {
    const std::string name = rows[bytes[0] - 1].name;
    return name.substr(name.rfind(',') + 1);
  }
  return bytes;
}

void CheckInRange(const player::OptionRow& row, double value) {
  fuzz::Check(std::isfinite(value) && value >= row.low && value <= row.high,
              std::string(row.name) + " out of range");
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
      arguments.push_back(Argument(current));
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) arguments.push_back(Argument(current));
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
  for (const auto& row : player::OptionTable()) {
    if (const auto* plain = std::get_if<double player::Options::*>(&row.target)) {
      CheckInRange(row, options.**plain);
    } else if (const auto* given =
                   std::get_if<std::optional<double> player::Options::*>(&row.target)) {
      if (options.**given) CheckInRange(row, *(options.**given));
    }
  }
  const auto format = player::CaptureFormatOf(options.capturePath);
  if (options.atSeconds) {
    fuzz::Check(format == player::CaptureFormat::Png, "--at without a PNG capture");
  }
  if (!options.capturePath.empty()) {
    fuzz::Check(format.has_value(), "a capture file neither PNG nor GIF");
    fuzz::Check(!options.window, "--window with --capture");
  }
  return 0;
}
