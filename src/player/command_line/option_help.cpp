#include "player/command_line/option_help.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "player/command_line/exit_status.h"
#include "player/command_line/option_table.h"

namespace player {
namespace {

constexpr const char* Usage =
    "Usage: dosintro [OPTION]...\n"
    "Plays the intro on an emulated PC: in this terminal, in a window, or into a\n"
    "file. ESC ends the glow; Ctrl-Break (in the terminal Ctrl-\\ or SIGINT) ends the\n"
    "program with status 255.\n"
    "\n";

constexpr std::size_t Width = 79;         // the longest line
constexpr std::size_t PhraseColumn = 23;  // where an option's phrase starts
constexpr std::size_t StatusColumn = 7;   // where an exit status's meaning starts

const char* ModeName(ColourMode mode) {
  for (const auto& name : ColourModeNames) {
    if (name.mode == mode) return name.name;
  }
  return "?";
}

// The default an Options holds for the row, as the help gives it; "" where none is worth saying.
std::string DefaultOf(const OptionRow& row) {
  const Options defaults;
  if (const auto* number = std::get_if<double Options::*>(&row.target)) {
    return " (default " + NumberText(defaults.**number) + ")";
  }
  if (const auto* text = std::get_if<std::string Options::*>(&row.target)) {
    const std::string& value = defaults.**text;
    return value.empty() ? "" : " (default " + value + ")";
  }
  if (const auto* mode = std::get_if<ColourMode Options::*>(&row.target)) {
    return std::string(" (default ") + ModeName(defaults.**mode) + ")";
  }
  return "";
}

void Replace(std::string& text, const std::string& what, const std::string& with) {
  if (const auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
}

std::string Phrase(const OptionRow& row) {
  std::string phrase = row.help;
  Replace(phrase, "{range}", RangeText(row));
  Replace(phrase, "{capture esc}", NumberText(DefaultCaptureEscSeconds));
  if (phrase.ends_with(':')) {
    phrase.insert(phrase.size() - 1, DefaultOf(row));
  } else {
    phrase += DefaultOf(row);
  }
  return phrase;
}

// `left`, then `phrase` from `column` on, its words wrapped at Width onto lines indented as far.
void AppendWrapped(std::string& out, std::string left, std::size_t column,
                   const std::string& phrase) {
  std::string line = std::move(left);
  if (line.size() + 2 > column) {
    out += line + "\n";
    line.clear();
  }
  line.resize(column, ' ');
  bool lineHasWord = false;
  std::istringstream words(phrase);
  for (std::string word; words >> word;) {
    if (lineHasWord && line.size() + 1 + word.size() > Width) {
      out += line + "\n";
      line.assign(column, ' ');
      lineHasWord = false;
    }
    if (lineHasWord) line += ' ';
    line += word;
    lineHasWord = true;
  }
  out += line + "\n";
}

std::string Spellings(const OptionRow& row) {
  std::string names;
  for (const char* c = row.name; *c; ++c)
    names += *c == ',' ? std::string(", ") : std::string(1, *c);
  return names;
}

}  // namespace

std::string HelpText() {
  std::string text = Usage;
  for (const OptionRow& row : OptionTable()) {
    std::string left = "  " + Spellings(row);
    if (*row.argument) left += std::string(" ") + row.argument;
    AppendWrapped(text, left, PhraseColumn, Phrase(row));
    if (std::holds_alternative<ColourMode Options::*>(row.target)) {
      std::size_t longest = 0;
      for (const auto& mode : ColourModeNames) longest = std::max(longest, std::strlen(mode.name));
      for (const auto& mode : ColourModeNames) {
        AppendWrapped(text, std::string(PhraseColumn + 2, ' ') + mode.name,
                      PhraseColumn + 2 + longest + 2, mode.help);
      }
    }
  }
  text += "\nExit status:\n";
  for (const auto& [status, meaning] : ExitStatuses) {
    AppendWrapped(text, "  " + std::to_string(status), StatusColumn, meaning);
  }
  return text;
}

std::string VersionLine() {
  return "dosintro " INTRO_VERSION;
}

std::string ModeChoiceText() {
  const std::span<const ColourModeName> modes = ColourModeNames;
  std::string text;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    if (i > 0) text += i + 1 == modes.size() ? " or " : ", ";
    text += modes[i].name;
  }
  return text;
}

}  // namespace player
