#include "player/command_line/parse_options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cmath>
#include <vector>

#include "player/command_line/decimal_number.h"
#include "player/command_line/exit_status.h"
#include "player/command_line/option_help.h"
#include "player/command_line/option_table.h"
#include "player/host/failure_report.h"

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
std::string Named(const OptionRow& row) {
  const std::string_view name = row.name;
  const auto comma = name.rfind(',');
  return std::string(comma == std::string_view::npos ? name : name.substr(comma + 1));
}

// The name of the option that sets `field`, as the messages give it.
template <class Field>
std::string NameOf(Field Options::*field) {
  for (const OptionRow& row : OptionTable()) {
    const auto* target = std::get_if<Field Options::*>(&row.target);
    if (target != nullptr && *target == field) return Named(row);
  }
  return "?";
}

// A decimal number, all of `text`, finite and within the row's range; otherwise says why on one
// line.
std::optional<double> Number(std::FILE* errors, const OptionRow& row, const std::string& text) {
  const std::string name = Named(row);
  const auto number = ReadDecimal(text);
  if (!number || std::isnan(number->value)) {
    ReportFailure(errors, "%s needs a number, not \"%s\"", name.c_str(), text.c_str());
    return std::nullopt;
  }
  const double value = number->value;
  if (number->outOfRange || !std::isfinite(value) || value < row.low || value > row.high) {
    ReportFailure(errors, "%s must be %s, not %s", name.c_str(), RangeText(row).c_str(),
                  text.c_str());
    return std::nullopt;
  }
  return value;
}

std::optional<ColourMode> Colours(std::FILE* errors, const OptionRow& row,
                                  const std::string& text) {
  if (const auto mode = ColourModeNamed(text)) return mode;
  ReportFailure(errors, "%s must be %s, not \"%s\"", Named(row).c_str(), ModeChoiceText().c_str(),
                text.c_str());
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
    return Succeeded;
  } catch (const CLI::CallForVersion&) {
    std::fprintf(out, "%s\n", VersionLine().c_str());
    return Succeeded;
  } catch (const CLI::ExtrasError&) {
    // Named as given, in the order given.
    std::string extras;
    for (const std::string& extra : app.remaining()) extras += (extras.empty() ? "" : " ") + extra;
    ReportFailure(errors, "%s not expected: %s (see %s --help)",
                  app.remaining_size() == 1 ? "argument" : "arguments", extras.c_str(),
                  ProgramName);
    return BadOption;
  } catch (const CLI::ParseError& error) {
    std::string what = error.what();
    // Lowercase like every other message.
    if (!what.empty())
      what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    ReportFailure(errors, "%s (see %s --help)", what.c_str(), ProgramName);
    return BadOption;
  }
  if (!ReadUnread(errors, unread, options)) return BadOption;

  const std::string capture = NameOf(&Options::capturePath);
  const auto format = CaptureFormatOf(options.capturePath);
  if (!options.capturePath.empty() && !format) {
    ReportFailure(errors, "%s FILE must end in .png or .gif", capture.c_str());
    return BadOption;
  }
  if (options.atSeconds && format != CaptureFormat::Png) {
    ReportFailure(errors, "%s goes with %s FILE.png", NameOf(&Options::atSeconds).c_str(),
                  capture.c_str());
    return BadOption;
  }
  if (options.window && !options.capturePath.empty()) {
    ReportFailure(errors, "%s and %s cannot be used together", NameOf(&Options::window).c_str(),
                  capture.c_str());
    return BadOption;
  }
  return std::nullopt;
}

}  // namespace player
