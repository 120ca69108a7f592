// The command line as `intro` reads it: what it accepts, and the one line it says for the rest.
#include "player/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
  arguments.insert(arguments.begin(), "intro");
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
      {{"--esc-after", "1e-400"}, "--esc-after must be from 0 to 86400 (seconds), not 1e-400"},
      {{"--speed", "inf"}, "--speed must be from 0.01 to 100, not inf"},
      {{"--speed", "1e400"}, "--speed must be from 0.01 to 100, not 1e400"},
      {{"--speed", "0.001"}, "--speed must be from 0.01 to 100, not 0.001"},
      {{"--speed", "200"}, "--speed must be from 0.01 to 100, not 200"},
      {{"--esc-after", "-1"}, "--esc-after must be from 0 to 86400 (seconds), not -1"},
      {{"--esc-after", "-inf"}, "--esc-after must be from 0 to 86400 (seconds), not -inf"},
      {{"--esc-after", "1e300"}, "--esc-after must be from 0 to 86400 (seconds), not 1e300"},
      {{"--capture", "x.png", "--at", "-0.5"}, "--at must be from 0 to 86400 (seconds), not -0.5"},
      {{"--colors", "3"}, "--colors must be auto, palette, truecolor or 256, not \"3\""},
      {{"--colors", "0"}, "--colors must be auto, palette, truecolor or 256, not \"0\""},
      {{"--colors", "16"}, "--colors must be auto, palette, truecolor or 256, not \"16\""},
      {{"--capture", "x.jpg"}, "the capture file must end in .png or .gif"},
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
    EXPECT_EQ(parsed.errors.rfind("intro: ", 0), 0u) << given << ": " << parsed.errors;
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
  EXPECT_EQ(parsed.out, "intro " INTRO_VERSION "\n");
  EXPECT_EQ(parsed.errors, "");
}

TEST(Options, HelpNamesEveryOptionAndColourModeInPlainWords) {
  for (const char* flag : {"--help", "-h"}) {
    const Parsed parsed = Parse({flag});
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.errors, "");
    for (const char* word : {"Usage: intro", "--speed FACTOR", "--colors MODE",
                             "--esc-after SECONDS", "--capture FILE", "--at SECONDS", "--font FILE",
                             "--window", "--help", "--version", "auto", "palette", "truecolor",
                             "256", "(default 1)", "/usr/share/consolefonts/default8x16.psf.gz"}) {
      EXPECT_NE(parsed.out.find(word), std::string::npos) << word;
    }
    // Nothing of the parser's own notation.
    for (const char* internal : {"{", "->", "ENUM", "TEXT", "FLOAT"}) {
      EXPECT_EQ(parsed.out.find(internal), std::string::npos) << internal;
    }
  }
}

}  // namespace
