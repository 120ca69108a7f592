// The one form of a scenario's start: what each word gives, the words it refuses, the file the DOS
// machines read, and the start the emulated PC takes from it.
#include "start_script.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "pc/emulated/pc_keyboard.h"
#include "scenarios.h"

namespace start_record {
void PrintTo(const Entry& e, std::ostream* out) {
  *out << static_cast<char>(e.command) << " tick " << e.tick << " value " << std::hex << e.value
       << std::dec;
}
}  // namespace start_record

namespace scenarios {
namespace {

using namespace start_record;

constexpr PhaseTicks Ticks = {.glow = 20, .fadeOutKey = 21, .fadeOut = 22, .lastFadeIn = 25};

struct Good {
  const char* description;
  std::vector<Entry> entries;  // with Ticks, before the End entry
};

const Good GoodOnes[] = {
    {"M3 A07 K011B", {{Mode, 0, 3}, {Attribute, 0, 7}, {Key, 0, 0x011B}}},
    {"  M13   R50 ", {{Mode, 0, 0x13}, {Rows, 0, 50}}},
    {"Mff A9f C0a14", {{Mode, 0, 0xFF}, {Attribute, 0, 0x9F}, {Cursor, 0, 0x0A14}}},
    {"R43 B K48E0", {{Rows, 0, 43}, {CtrlBreak, 0, 0}, {Key, 0, 0x48E0}}},
    {"T{glow}K011B T{fadeOutKey}K1F73 T{fadeOut}B T{lastFadeIn}B",
     {{Key, 20, 0x011B}, {Key, 21, 0x1F73}, {CtrlBreak, 22, 0}, {CtrlBreak, 25, 0}}},
    {"T7B T65535K0001 L1000 F19",
     {{CtrlBreak, 7, 0}, {Key, 65535, 1}, {Limit, 1000, 0}, {Freeze, 19, 0}}},
    {"", {}},
};

TEST(StartScript, EachWordGivesItsEntry) {
  for (const Good& g : GoodOnes) {
    SCOPED_TRACE(g.description);
    std::vector<Entry> expected = g.entries;
    expected.push_back({End, 0, 0});
    EXPECT_EQ(StartEntries(ParseStart(g.description), &Ticks), expected);
  }
}

// Each with the word the message must name.
const std::pair<const char*, const char*> BadOnes[] = {
    {"M", "word 1 \"M\""},
    {"M3 X1", "word 2 \"X1\": no such command"},
    {"M100", "more than 255"},
    {"MG", "digits wanted"},
    {"R25", "43 or 50"},
    {"C0A1", "4 digits"},
    {"K11B", "4 digits"},
    {"K011B5", "more after the command"},
    {"B7", "more after the command"},
    {"T0B", "before the start"},
    {"T70000B", "more than 65535"},
    {"T{dawn}B", "no phase named dawn"},
    {"T{glowB", "no closing brace"},
    {"T20", "cut short"},
    {"T20X", "K or B after the tick"},
    {"L", "digits wanted"},
    {"K0000", "not a key's"},
    {"T5K0000", "not a key's"},
};

TEST(StartScript, RefusesWhatBreaksTheFormNamingTheWord) {
  for (const auto& [description, named] : BadOnes) {
    SCOPED_TRACE(description);
    try {
      ParseStart(description);
      ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
    }
  }
}

TEST(StartScript, APhaseNeedsTheMachinesTicksAndEntriesHaveABound) {
  EXPECT_THROW(StartEntries(ParseStart("T{glow}B"), nullptr), std::invalid_argument);
  std::string many;
  for (int i = 0; i < MaxEntries - 1; ++i) many += "B ";
  EXPECT_NO_THROW(StartEntries(ParseStart(many), nullptr));
  EXPECT_THROW(StartEntries(ParseStart(many + "B"), nullptr), std::invalid_argument);
}

TEST(StartScript, TheFileHoldsEachEntryAsThreeLittleEndianWords) {
  EXPECT_EQ(StartFileBytes(StartEntries(ParseStart("T300K1F73"), nullptr)),
            std::string("K\0\x2C\x01\x73\x1F\0\0\0\0\0\0", 12));
}

TEST(StartScript, TheEmulatedPcTakesPhasesAsPausesAndTheKeysAsTheKeyboardsWords) {
  const EmulatedStart e = StartOnTheEmulatedPc(
      "M1 R43 C0A14 A9F K1E61 T{glow}K011B T{fadeOutKey}K1F73 T{fadeOut}B T{lastFadeIn}B");
  EXPECT_EQ(e.start.mode, 1);
  EXPECT_EQ(e.start.rows, 43);
  EXPECT_EQ(e.start.cursorRow, 10);
  EXPECT_EQ(e.start.cursorColumn, 20);
  EXPECT_EQ(e.start.attribute, 0x9F);
  EXPECT_EQ(e.start.typedAhead, std::vector<std::uint16_t>{scenario::LetterA});
  EXPECT_FALSE(e.breakBeforeStart);
  ASSERT_EQ(e.start.deliveries.size(), 4u);
  const std::uint64_t pauses[] = {EscPause, EscPause + 3, FadeOutPause, FinalFadeInPause};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(e.start.deliveries[i].pause, pauses[i]);
  EXPECT_EQ(e.start.deliveries[0].key, scenario::Esc);
  EXPECT_EQ(e.start.deliveries[1].key, *pc::emulated::KeyWord(pc::emulated::PcKey::S));
  EXPECT_TRUE(e.start.deliveries[2].ctrlBreak);
  EXPECT_TRUE(e.start.deliveries[3].ctrlBreak);
}

TEST(StartScript, ABreakBeforeTheStartFlushesTheKeysTypedBeforeIt) {
  const EmulatedStart e = StartOnTheEmulatedPc("K1E61 B K011B");
  EXPECT_TRUE(e.breakBeforeStart);
  EXPECT_EQ(e.start.typedAhead, std::vector<std::uint16_t>{scenario::Esc});
}

TEST(StartScript, TheEmulatedPcRefusesTicksGivenAsNumbers) {
  for (const char* description : {"T20B", "L100", "F19"}) {
    EXPECT_THROW(StartOnTheEmulatedPc(description), std::invalid_argument) << description;
  }
}

TEST(StartScript, EveryCaseIsOfTheForm) {
  for (const Case& c : Cases) {
    EXPECT_NO_THROW(StartOnTheEmulatedPc(c.description)) << c.name;
  }
}

}  // namespace
}  // namespace scenarios
