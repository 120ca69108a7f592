// The command line as `dosintro` reads it: what it accepts, and the one line it says for the rest.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "player/command_line/option_table.h"
#include "player/command_line/parse_options.h"

namespace {

struct Parsed {
  std::optional<int> status;
  player::Options options;
  std::string out, errors;
};

std::string Text(char* buffer, std::size_t size) {
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

Parsed Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "dosintro");
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  char *out = nullptr, *errors = nullptr;
  std::size_t outSize = 0, errorsSize = 0;
  std::FILE* outStream = open_memstream(&out, &outSize);
  std::FILE* errorStream = open_memstream(&errors, &errorsSize);
  Parsed parsed;
  parsed.status = player::ParseOptions(static_cast<int>(argv.size()), argv.data(), parsed.options,
                                       outStream, errorStream);
  std::fclose(outStream);
  std::fclose(errorStream);
  parsed.out = Text(out, outSize);
  parsed.errors = Text(errors, errorsSize);
  return parsed;
}

struct Refusal {
  std::vector<std::string> arguments;
  std::string says;
};

TEST(Options, RefusesWhatIsNotAFiniteNumberInRangeInOneLine) {
  const Refusal refusals[] = {
      {{"--speed", "nan"}, "--speed needs a number, not \"nan\""},
      {{"--esc-after", "nan"}, "--esc-after needs a number, not \"nan\""},
      {{"--capture", "x.png", "--at", "NaN"}, "--at needs a number, not \"NaN\""},
      {{"--speed", "-nan"}, "--speed needs a number"},
      {{"--speed", "abc"}, "--speed needs a number, not \"abc\""},
      {{"--speed", "0x10"}, "--speed needs a number, not \"0x10\""},
      {{"--speed", "2x"}, "--speed needs a number, not \"2x\""},
      {{"--speed", ""}, "--speed needs a number, not \"\""},
      {{"--speed", " 2"}, "--speed needs a number"},
      {{"--speed", "+2"}, "--speed needs a number, not \"+2\""},
      {{"--speed", "2 "}, "--speed needs a number"},
      {{"--speed", "."}, "--speed needs a number, not \".\""},
      {{"--speed", "-"}, "--speed needs a number, not \"-\""},
      {{"--speed", "1e"}, "--speed needs a number, not \"1e\""},
      {{"--speed", "1e+"}, "--speed needs a number, not \"1e+\""},
      {{"--speed", "0x1p1"}, "--speed needs a number, not \"0x1p1\""},
      {{"--speed", "1,5"}, "--speed needs a number, not \"1,5\""},
      {{"--speed", "nan(1)"}, "--speed needs a number, not \"nan(1)\""},
      {{"--speed", "Infinity"}, "--speed must be from 0.01 to 100, not Infinity"},
      {{"--esc-after", "1e-400"}, "--esc-after must be from 0 to 86400, not 1e-400"},
      {{"--speed", "inf"}, "--speed must be from 0.01 to 100, not inf"},
      {{"--speed", "1e400"}, "--speed must be from 0.01 to 100, not 1e400"},
      {{"--speed", "0.001"}, "--speed must be from 0.01 to 100, not 0.001"},
      {{"--speed", "200"}, "--speed must be from 0.01 to 100, not 200"},
      {{"--esc-after", "-1"}, "--esc-after must be from 0 to 86400, not -1"},
      {{"--esc-after", "-inf"}, "--esc-after must be from 0 to 86400, not -inf"},
      {{"--esc-after", "1e300"}, "--esc-after must be from 0 to 86400, not 1e300"},
      {{"--capture", "x.png", "--at", "-0.5"}, "--at must be from 0 to 86400, not -0.5"},
      {{"--colors", "3"}, "not \"3\""},
      {{"--colors", "0"}, "not \"0\""},
      {{"--colors", "16"}, "--colors must be "},
      {{"--capture", "x.jpg"}, "--capture FILE must end in .png or .gif"},
      {{"--capture", "x.gif", "--at", "1"}, "--at goes with --capture FILE.png"},
      {{"--window", "--capture", "x.png"}, "--window and --capture cannot be used together"},
      {{"--bogus"}, "--bogus"},
      {{"--speed"}, "--speed"},
  };
  for (const auto& refusal : refusals) {
    const Parsed parsed = Parse(refusal.arguments);
    const std::string given = ::testing::PrintToString(refusal.arguments);
    EXPECT_EQ(parsed.status, 2) << given;
    EXPECT_EQ(parsed.out, "") << given;
    EXPECT_EQ(parsed.errors.rfind("dosintro: ", 0), 0u) << given << ": " << parsed.errors;
    EXPECT_EQ(parsed.errors.find('\n'), parsed.errors.size() - 1) << given << ": " << parsed.errors;
    EXPECT_NE(parsed.errors.find(refusal.says), std::string::npos)
        << given << ": " << parsed.errors;
  }
}

TEST(Options, TakesNumbersAtTheEndsOfTheirRanges) {
  Parsed parsed = Parse({"--speed", "0.01", "--esc-after", "0", "--colors", "palette"});
  ASSERT_EQ(parsed.status, std::nullopt) << parsed.errors;
  EXPECT_EQ(parsed.options.speed, 0.01);
  EXPECT_EQ(parsed.options.escAfterSeconds, 0.0);
  EXPECT_EQ(parsed.options.colours, player::ColourMode::Palette);

  parsed = Parse({"--speed", "100", "--capture", "x.png", "--at", "86400", "--colors", "256"});
  ASSERT_EQ(parsed.status, std::nullopt) << parsed.errors;
  EXPECT_EQ(parsed.options.speed, 100.0);
  EXPECT_EQ(parsed.options.atSeconds, 86400.0);
  EXPECT_EQ(parsed.options.colours, player::ColourMode::Colours256);
  EXPECT_EQ(parsed.options.capturePath, "x.png");

  parsed = Parse({"--speed", "2.5e0", "--esc-after", "1.5", "--colors", "TrueColor"});
  ASSERT_EQ(parsed.status, std::nullopt) << parsed.errors;
  EXPECT_EQ(parsed.options.speed, 2.5);
  EXPECT_EQ(parsed.options.escAfterSeconds, 1.5);
  EXPECT_EQ(parsed.options.colours, player::ColourMode::TrueColour);
  EXPECT_EQ(parsed.errors, "");

  // A point with digits on one side only, a capital exponent, a signed one, a negative zero.
  parsed = Parse({"--speed", ".5", "--esc-after", "5.", "--capture", "x.png", "--at", "-0"});
  ASSERT_EQ(parsed.status, std::nullopt) << parsed.errors;
  EXPECT_EQ(parsed.options.speed, 0.5);
  EXPECT_EQ(parsed.options.escAfterSeconds, 5.0);
  EXPECT_EQ(parsed.options.atSeconds, 0.0);
  parsed = Parse({"--speed", "1E1", "--esc-after", "25e-1"});
  ASSERT_EQ(parsed.status, std::nullopt) << parsed.errors;
  EXPECT_EQ(parsed.options.speed, 10.0);
  EXPECT_EQ(parsed.options.escAfterSeconds, 2.5);
  parsed = Parse({"--colors", "console"});
  ASSERT_EQ(parsed.status, std::nullopt) << parsed.errors;
  EXPECT_EQ(parsed.options.colours, player::ColourMode::Console);
}

TEST(Options, WithoutArgumentsKeepsTheDefaults) {
  const Parsed parsed = Parse({});
  ASSERT_EQ(parsed.status, std::nullopt);
  EXPECT_EQ(parsed.options.speed, 1.0);
  EXPECT_EQ(parsed.options.colours, player::ColourMode::Auto);
  EXPECT_FALSE(parsed.options.escAfterSeconds);
  EXPECT_FALSE(parsed.options.atSeconds);
  EXPECT_FALSE(parsed.options.window);
}

TEST(Options, VersionIsOneLineOnStandardOutput) {
  const Parsed parsed = Parse({"--version"});
  EXPECT_EQ(parsed.status, 0);
  EXPECT_EQ(parsed.out, "dosintro " INTRO_VERSION "\n");
  EXPECT_EQ(parsed.errors, "");
}

// The help with each run of blanks and line ends as one space: a phrase wrapped over two lines
// is found as written.
std::string Flowing(const std::string& text) {
  std::istringstream words(text);
  std::string flowing;
  for (std::string word; words >> word;) flowing += (flowing.empty() ? "" : " ") + word;
  return flowing;
}

// The spellings the help lists, from its option lines ("  -h, --help   ...").
std::set<std::string> SpellingsListed(const std::string& help) {
  std::set<std::string> listed;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  -")) continue;
    std::istringstream words(line.substr(0, line.find("  ", 2)));
    for (std::string word; words >> word;) {
      if (word.ends_with(',')) word.pop_back();
      if (word.starts_with('-')) listed.insert(word);
    }
  }
  return listed;
}

TEST(Options, HelpListsEverySpellingTheParserTakesAndNoOther) {
  for (const char* flag : {"--help", "-h"}) {
    const Parsed parsed = Parse({flag});
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.errors, "");
    EXPECT_EQ(parsed.out.rfind("Usage: dosintro", 0), 0u) << parsed.out;
    const auto known = player::NamesTheParserKnows();
    EXPECT_EQ(SpellingsListed(parsed.out), std::set<std::string>(known.begin(), known.end()))
        << parsed.out;
  }
}

TEST(Options, HelpGivesEachOptionsValueRangeAndColourModeInPlainWords) {
  const Parsed parsed = Parse({"--help"});
  const std::string help = Flowing(parsed.out);
  for (const auto& row : player::OptionTable()) {
    const std::string name = std::string(row.name).substr(std::string(row.name).rfind(',') + 1);
    if (*row.argument) {
      EXPECT_NE(help.find(name + " " + row.argument + " "), std::string::npos) << name;
    }
    if (player::TakesNumber(row)) {
      EXPECT_NE(help.find(player::RangeText(row)), std::string::npos) << name;
    }
  }
  // What each mode is, as a user must read it, and each default.
  for (const std::string said : {
           "auto the exact mode this terminal draws at the least cost; console on the Linux "
           "console, palette inside tmux 3.3 or later, 256 inside older tmux or screen, else "
           "truecolor where COLORTERM says so, else 256",
           "palette its 16 colours set to the emulated ones",
           "truecolor 24-bit colours",
           "256 the 256-colour set",
           "console the Linux console's 16 colours set to the emulated ones",
           "(default 1)",
           "(default auto)",
           "(default: when the key is pressed; 5 for a capture)",
       }) {
    EXPECT_NE(help.find(" " + said), std::string::npos) << said;
  }
  EXPECT_NE(help.find("(default " + std::string(player::DefaultFontPath) + ")"), std::string::npos);
  // Nothing of the parser's own notation, and nothing wider than a terminal of 80 columns.
  for (const char* internal : {"{", "->", "ENUM", "TEXT", "FLOAT"}) {
    EXPECT_EQ(parsed.out.find(internal), std::string::npos) << internal;
  }
  std::istringstream lines(parsed.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
}

// Each number is taken at both ends of its range, into its own field, and refused one step
// beyond either end with the range the help gives.
TEST(Options, EveryNumberKeepsToItsRowsRange) {
  for (const auto& row : player::OptionTable()) {
    if (!player::TakesNumber(row)) continue;
    const auto read = [&](const player::Options& options) {
      if (const auto* plain = std::get_if<double player::Options::*>(&row.target)) {
        return std::optional<double>(options.**plain);
      }
      return options.*std::get<std::optional<double> player::Options::*>(row.target);
    };
    const std::string name = std::string(row.name);
    for (const double end : {row.low, row.high}) {
      const Parsed parsed = Parse({"--capture", "x.png", name, player::NumberText(end)});
      ASSERT_EQ(parsed.status, std::nullopt) << name << " " << end << ": " << parsed.errors;
      EXPECT_EQ(read(parsed.options), end) << name;
    }
    for (const double beyond :
         {std::nextafter(row.low, -INFINITY), std::nextafter(row.high, INFINITY)}) {
      const std::string text = player::NumberText(beyond);
      const Parsed parsed = Parse({"--capture", "x.png", name, text});
      EXPECT_EQ(parsed.status, 2) << name << " " << text;
      EXPECT_EQ(parsed.errors, "dosintro: " + name + " must be " + player::RangeText(row) +
                                   ", not " + text + "\n");
    }
  }
}

TEST(Options, HelpEndsWithEveryExitStatus) {
  const std::string help = Flowing(Parse({"--help"}).out);
  EXPECT_TRUE(help.ends_with(
      "Exit status: 0 the program ended after ESC, or --help or --version answered "
      "255 it ended after Ctrl-Break "
      "1 the terminal, the font, the output file or a window cannot be used, or this build has "
      "no capture or window "
      "2 a bad option "
      "70 an internal failure"))
      << help;
}

TEST(Options, ArgumentsNotExpectedAreNamedInTheOrderGiven) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"a", "b", "c"}, "dosintro: arguments not expected: a b c (see dosintro --help)\n"},
      {{"--speed", "2", "first"}, "dosintro: argument not expected: first (see dosintro --help)\n"},
  };
  for (const auto& [arguments, says] : cases) {
    const Parsed parsed = Parse(arguments);
    EXPECT_EQ(parsed.status, 2);
    EXPECT_EQ(parsed.errors, says);
  }
  // The parser's own messages start in lowercase after the name, like the program's.
  for (const auto& arguments : {std::vector<std::string>{"--bogus"}, {"--speed"}, {"-x"}}) {
    const Parsed parsed = Parse(arguments);
    ASSERT_GT(parsed.errors.size(), 11u);
    EXPECT_FALSE(std::isupper(static_cast<unsigned char>(parsed.errors[10]))) << parsed.errors;
  }
}

TEST(Options, EveryColourModeIsTakenByNameAndTheRefusalNamesThemAll) {
  for (const auto& mode : player::ColourModeNames) {
    const Parsed parsed = Parse({"--colors", mode.name});
    ASSERT_EQ(parsed.status, std::nullopt) << mode.name << ": " << parsed.errors;
    EXPECT_EQ(parsed.options.colours, mode.mode) << mode.name;
  }
  const Parsed refused = Parse({"--colors", "sepia"});
  EXPECT_EQ(refused.status, 2);
  for (const auto& mode : player::ColourModeNames) {
    EXPECT_NE(refused.errors.find(std::string(" ") + mode.name), std::string::npos)
        << mode.name << ": " << refused.errors;
  }
}

TEST(Options, CaptureFormatIsTheFilesEnding) {
  using player::CaptureFormat;
  const std::pair<const char*, std::optional<CaptureFormat>> cases[] = {
      {"x.png", CaptureFormat::Png},
      {"a/b.c.gif", CaptureFormat::Gif},
      {".png", CaptureFormat::Png},
      {"x.PNG", CaptureFormat::Png},
      {"x.Gif", CaptureFormat::Gif},
      {"PNG", std::nullopt},
      {"x.png.jpg", std::nullopt},
      {"png", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(player::CaptureFormatOf(path), format) << path;
}

}  // namespace
