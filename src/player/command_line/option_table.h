// Every option of the command line, one row each: the parser, its messages and --help are made
// from these rows, so an option is added by adding its row.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "player/command_line/options.h"

namespace player {

struct ShowsHelp {};
struct ShowsVersion {};

// Where a row's value goes. A number is read into a double or an optional one and must lie
// within the row's range; a colour mode is one of ColourModeNames (options.h).
using OptionTarget =
    std::variant<ShowsHelp, ShowsVersion, bool Options::*, std::string Options::*,
                 double Options::*, std::optional<double> Options::*, ColourMode Options::*>;

struct OptionRow {
  const char* name;      // as typed; "-h,--help" for more than one spelling
  const char* argument;  // the value's name in the help; "" for a flag
  double low, high;      // a number's range, both ends taken
  const char* help;      // one phrase; in a number's, "{range}" stands for "from LOW to HIGH" and
                         // "{capture esc}" for DefaultCaptureEscSeconds
  OptionTarget target;
};

std::span<const OptionRow> OptionTable();

// A number as the help and the messages write it: the shortest text that reads back as it.
std::string NumberText(double value);

// "from LOW to HIGH", as the help, the messages and the man page write a row's range.
std::string RangeText(const OptionRow& row);

// Whether the row takes a number, and so has a range.
bool TakesNumber(const OptionRow& row);

// Every spelling the parser accepts, as typed ("-h", "--help"): what the help must name.
std::vector<std::string> NamesTheParserKnows();

}  // namespace player
