// The man page against the option table: every option in its list, with its value's name, its
// range and its colour modes, so that a row added or changed shows where the page lags.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "player/command_line/exit_status.h"
#include "player/command_line/option_table.h"

namespace {

std::vector<std::string> ManPageLines() {
  std::ifstream page(MAN_PAGE);
  std::vector<std::string> lines;
  for (std::string line; std::getline(page, line);) lines.push_back(line);
  return lines;
}

// "--esc-after" as the page's macros write it: "Fl \-esc\-after".
std::string Flag(const std::string& spelling) {
  std::string flag = "Fl ";
  for (std::size_t i = 1; i < spelling.size(); ++i)
    flag += spelling[i] == '-' ? "\\-" : std::string(1, spelling[i]);
  return flag;
}

std::vector<std::string> Spellings(const char* name) {
  std::vector<std::string> spellings;
  std::istringstream names(name);
  for (std::string spelling; std::getline(names, spelling, ',');) spellings.push_back(spelling);
  return spellings;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The list item that starts with `flag`, its lines joined by spaces; "" when there is none.
std::string Item(const std::vector<std::string>& lines, const std::string& flag) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with(".It ") || lines[i].find(flag) == std::string::npos) continue;
    std::string item = lines[i];
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      if (lines[j].starts_with(".It ") || lines[j].starts_with(".El")) break;
      item += " " + lines[j];
    }
    return item;
  }
  return "";
}

TEST(ManPage, DescribesEveryOptionWithItsValueRangeAndModes) {
  const auto lines = ManPageLines();
  ASSERT_GT(lines.size(), 50u) << MAN_PAGE << " is missing or short";
  for (const auto& row : player::OptionTable()) {
    const auto spellings = Spellings(row.name);
    const std::string first = Flag(spellings.front());
    const std::string item = Item(lines, ".It " + first);
    ASSERT_NE(item, "") << "no item for " << row.name;
    for (const auto& spelling : spellings) {
      EXPECT_NE(item.find(Flag(spelling)), std::string::npos) << spelling << ": " << item;
    }
    if (*row.argument) {
      EXPECT_NE(item.find(first + " Ar " + Lower(row.argument)), std::string::npos)
          << row.name << ": " << item;
    }
    if (player::TakesNumber(row)) {
      EXPECT_NE(item.find(player::RangeText(row)), std::string::npos) << row.name << ": " << item;
    }
    if (std::holds_alternative<player::ColourMode player::Options::*>(row.target)) {
      for (const auto& mode : player::ColourModeNames) {
        EXPECT_NE(item.find(std::string(".Cm ") + mode.name), std::string::npos)
            << mode.name << ": " << item;
      }
    }
  }
}

// The statuses of the page's EXIT STATUS list, in its order, and the table's: the same.
TEST(ManPage, ListsTheExitStatusesTheProgramEndsWith) {
  const auto lines = ManPageLines();
  std::vector<int> listed;
  bool inList = false;
  for (const auto& line : lines) {
    if (line == ".Sh EXIT STATUS")
      inList = true;
    else if (inList && line.starts_with(".Sh "))
      break;
    else if (inList && line.starts_with(".It "))
      listed.push_back(std::stoi(line.substr(4)));
  }
  std::vector<int> table;
  for (const auto& row : player::ExitStatuses) table.push_back(row.status);
  EXPECT_EQ(listed, table);
}

TEST(ManPage, GivesTheCapturesEscTime) {
  const std::string item = Item(ManPageLines(), ".It Fl \\-esc\\-after");
  EXPECT_NE(item.find("a capture presses ESC at " +
                      player::NumberText(player::DefaultCaptureEscSeconds) + " seconds"),
            std::string::npos)
      << item;
}

}  // namespace
