#include "player/command_line/parse_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "player/command_line/decimal_number.h"
#include "player/command_line/option_help.h"
#include "player/command_line/option_table.h"

namespace player {
namespace {

template <class... Calls>
struct Overloaded : Calls... {
  using Calls::operator()...;
};
template <class... Calls>
Overloaded(Calls...) -> Overloaded<Calls...>;

// What the command line gave a row that is read after parsing: a number or a colour mode.
using Unread = std::vector<std::optional<std::string>>;

void Register(CLI::App& app, Options& options, Unread& unread) {
  const auto rows = OptionTable();
  unread.assign(rows.size(), std::nullopt);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OptionRow& row = rows[i];
    std::visit(Overloaded{
                   [&](ShowsHelp) { app.set_help_flag(row.name); },
                   [&](ShowsVersion) { app.set_version_flag(row.name, VersionLine()); },
                   [&](bool Options::*flag) { app.add_flag(row.name, options.*flag); },
                   [&](std::string Options::*text) {
                     app.add_option(row.name, options.*text)->type_name(row.argument);
                   },
                   [&](auto) { app.add_option(row.name, unread[i])->type_name(row.argument); },
               },
               row.target);
  }
}

// The row's name as the messages give it: its longest spelling.
std::string_view Named(const OptionRow& row) {
  const std::string_view name = row.name;
  const auto comma = name.rfind(',');
  return comma == std::string_view::npos ? name : name.substr(comma + 1);
}

// A decimal number, all of `text`, finite and within the row's range; otherwise says why on one
// line.
std::optional<double> Number(std::FILE* errors, const OptionRow& row, const std::string& text) {
  const std::string name(Named(row));
  const auto number = ReadDecimal(text);
  if (!number || std::isnan(number->value)) {
    std::fprintf(errors, "dosintro: %s needs a number, not \"%s\"\n", name.c_str(), text.c_str());
    return std::nullopt;
  }
  const double value = number->value;
  if (number->outOfRange || !std::isfinite(value) || value < row.low || value > row.high) {
    std::fprintf(errors, "dosintro: %s must be %s, not %s\n", name.c_str(), RangeText(row).c_str(),
                 text.c_str());
    return std::nullopt;
  }
  return value;
}

std::optional<ColourMode> Colours(std::FILE* errors, const OptionRow& row,
                                  const std::string& text) {
  if (const auto mode = ColourModeNamed(text)) return mode;
  std::fprintf(errors, "dosintro: %s must be %s, not \"%s\"\n", std::string(Named(row)).c_str(),
               ModeChoiceText().c_str(), text.c_str());
  return std::nullopt;
}

// Reads what parsing left unread into `options`; false after saying why.
bool ReadUnread(std::FILE* errors, const Unread& unread, Options& options) {
  const auto rows = OptionTable();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!unread[i]) continue;
    const OptionRow& row = rows[i];
    const std::string& text = *unread[i];
    const bool read = std::visit(Overloaded{
                                     [&](double Options::*number) {
                                       const auto value = Number(errors, row, text);
                                       if (value) options.*number = *value;
                                       return value.has_value();
                                     },
                                     [&](std::optional<double> Options::*number) {
                                       options.*number = Number(errors, row, text);
                                       return (options.*number).has_value();
                                     },
                                     [&](ColourMode Options::*colours) {
                                       const auto mode = Colours(errors, row, text);
                                       if (mode) options.*colours = *mode;
                                       return mode.has_value();
                                     },
                                     [](auto) { return true; },
                                 },
                                 row.target);
    if (!read) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> NamesTheParserKnows() {
  CLI::App app;
  Options options;
  Unread unread;
  Register(app, options, unread);
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const auto& name : option->get_lnames()) names.push_back("--" + name);
    for (const auto& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

std::optional<int> ParseOptions(int argc, char** argv, Options& options, std::FILE* out,
                                std::FILE* errors) {
  CLI::App app;
  Unread unread;
  Register(app, options, unread);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(HelpText().c_str(), out);
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::fprintf(out, "%s\n", VersionLine().c_str());
    return 0;
  } catch (const CLI::ParseError& error) {
    std::fprintf(errors, "dosintro: %s (see dosintro --help)\n", error.what());
    return 2;
  }
  if (!ReadUnread(errors, unread, options)) return 2;

  const auto format = CaptureFormatOf(options.capturePath);
  if (!options.capturePath.empty() && !format) {
    std::fputs("dosintro: the capture file must end in .png or .gif\n", errors);
    return 2;
  }
  if (options.atSeconds && format != CaptureFormat::Png) {
    std::fputs("dosintro: --at goes with --capture FILE.png\n", errors);
    return 2;
  }
  if (options.window && !options.capturePath.empty()) {
    std::fputs("dosintro: --window and --capture cannot be used together\n", errors);
    return 2;
  }
  return std::nullopt;
}

}  // namespace player
