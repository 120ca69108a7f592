#include "program/display/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "scenario.h"

namespace {

using pc::emulated::Machine;

// Key words as the keyboard BIOS stores them (scan code high, character low), and the codes that
// reading them gives, one call of ReadKeyCode each, with KeyReady asked before every call.
TEST(ReadKeyCode, GivesCharacterCodesScanCodesAfterAZeroAndThreeForTheBreakKey) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> typed;
    std::vector<std::uint8_t> codes;
  };
  const Case cases[] = {
      {"a letter: its character", {0x1E61}, {0x61}},
      {"ESC", {0x011B}, {27}},
      {"Ctrl-C is the plain key 3", {0x2E03}, {3}},
      {"the key code 0000h Ctrl-Break leaves gives 3", {0x0000}, {3}},
      {"an extended key: 0, then its scan code", {0x4800}, {0, 0x48}},
      {"a scan code 27 after the 0", {0x1B00}, {0, 27}},
      {"keys in the order typed", {0x4800, 0x1C0D, 0x0000}, {0, 0x48, 0x0D, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    for (std::uint16_t key : c.typed) machine.TypeKey(key);
    std::vector<std::uint8_t> codes;
    std::vector<bool> ready;
    scenario::RunSteps(machine, [&] {
      for (std::size_t i = 0; i < c.codes.size(); ++i) {
        ready.push_back(display::KeyReady());
        codes.push_back(display::ReadKeyCode());
      }
      ready.push_back(display::KeyReady());
    });
    EXPECT_EQ(codes, c.codes);
    std::vector<bool> expectedReady(c.codes.size(), true);
    expectedReady.push_back(false);
    EXPECT_EQ(ready, expectedReady) << "KeyReady before each read, and after the last";
    EXPECT_TRUE(machine.QueuedKeys().empty());
  }
}

}  // namespace
