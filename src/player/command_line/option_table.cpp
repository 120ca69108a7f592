#include "player/command_line/option_table.h"

#include <charconv>

namespace player {

namespace {

// Far outside these ranges the emulated clock rounds to nothing or overflows; a day of emulated
// time is more than any run or capture needs.
constexpr double MinSpeed = 0.01, MaxSpeed = 100.0;
constexpr double MaxSeconds = 86400.0;

const OptionRow Rows[] = {
    {"--speed", "FACTOR", MinSpeed, MaxSpeed,
     "the emulated processor's speed, {range}; 2 is twice as fast", &Options::speed},
    {"--colors", "MODE", 0, 0, "how the terminal is drawn:", &Options::colours},
    {"--esc-after", "SECONDS", 0, MaxSeconds,
     "press ESC at this emulated time, {range} (default: when the key is pressed; "
     "{capture esc} for a capture)",
     &Options::escAfterSeconds},
    {"--capture", "FILE", 0, 0, "write the whole run to FILE.gif, or one screen to FILE.png",
     &Options::capturePath},
    {"--at", "SECONDS", 0, MaxSeconds,
     "the emulated time a PNG capture shows, {range} (default: the screen the program leaves at "
     "its end)",
     &Options::atSeconds},
    {"--font", "FILE", 0, 0, "PSF font for captures and the window", &Options::fontPath},
    {"--window", "", 0, 0, "play in a window", &Options::window},
    {"-h,--help", "", 0, 0, "show this help and exit", ShowsHelp{}},
    {"--version", "", 0, 0, "show the version and exit", ShowsVersion{}},
};

}  // namespace

std::string NumberText(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::span<const OptionRow> OptionTable() {
  return Rows;
}

bool TakesNumber(const OptionRow& row) {
  return std::holds_alternative<double Options::*>(row.target) ||
         std::holds_alternative<std::optional<double> Options::*>(row.target);
}

std::string RangeText(const OptionRow& row) {
  return "from " + NumberText(row.low) + " to " + NumberText(row.high);
}

}  // namespace player
