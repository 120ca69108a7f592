// The PC keyboard's words, checked against the ones every DOS programmer's key chart lists, and
// read back through the emulated BIOS's old and enhanced functions as a program would read them.
#include "pc/emulated/pc_keyboard.h"

#include <gtest/gtest.h>

#include <optional>

#include "pc/emulated/machine.h"

namespace {

using pc::emulated::KeyWord;
using pc::emulated::Machine;
using pc::emulated::Modifiers;
using pc::emulated::PcKey;

constexpr Modifiers Shift{.shift = true}, Ctrl{.ctrl = true}, Alt{.alt = true},
    Caps{.capsLock = true}, CapsShift{.shift = true, .capsLock = true},
    CtrlShift{.shift = true, .ctrl = true}, CtrlAlt{.ctrl = true, .alt = true},
    AltShift{.shift = true, .alt = true};

struct Case {
  const char* name;
  PcKey key;
  Modifiers modifiers;
  std::optional<std::uint16_t> old;  // interrupt 16h function 00h; nothing: passed over
  std::uint16_t enhanced;            // function 10h
};

const Case Cases[] = {
    {"Esc", PcKey::Escape, {}, 0x011B, 0x011B},
    {"Shift+Esc", PcKey::Escape, Shift, 0x011B, 0x011B},
    {"Ctrl+Esc", PcKey::Escape, Ctrl, 0x011B, 0x011B},
    {"Alt+Esc", PcKey::Escape, Alt, std::nullopt, 0x0100},
    {"a", PcKey::A, {}, 0x1E61, 0x1E61},
    {"Shift+a", PcKey::A, Shift, 0x1E41, 0x1E41},
    {"Caps Lock a", PcKey::A, Caps, 0x1E41, 0x1E41},
    {"Caps Lock Shift+a", PcKey::A, CapsShift, 0x1E61, 0x1E61},
    {"Ctrl+a", PcKey::A, Ctrl, 0x1E01, 0x1E01},
    {"Ctrl+Shift+a", PcKey::A, CtrlShift, 0x1E01, 0x1E01},
    {"Alt+a", PcKey::A, Alt, 0x1E00, 0x1E00},
    {"Ctrl+Alt+a is Alt+a", PcKey::A, CtrlAlt, 0x1E00, 0x1E00},
    {"Ctrl+c", PcKey::C, Ctrl, 0x2E03, 0x2E03},
    {"z", PcKey::Z, {}, 0x2C7A, 0x2C7A},
    {"Alt+x", PcKey::X, Alt, 0x2D00, 0x2D00},
    {"Alt+Shift+p", PcKey::P, AltShift, 0x1900, 0x1900},
    {"m", PcKey::M, {}, 0x326D, 0x326D},
    {"1", PcKey::Digit1, {}, 0x0231, 0x0231},
    {"!", PcKey::Digit1, Shift, 0x0221, 0x0221},
    {"Alt+1", PcKey::Digit1, Alt, 0x7800, 0x7800},
    {"Ctrl+2 is NUL", PcKey::Digit2, Ctrl, 0x0300, 0x0300},
    {"@", PcKey::Digit2, Shift, 0x0340, 0x0340},
    {"Ctrl+6", PcKey::Digit6, Ctrl, 0x071E, 0x071E},
    {"Alt+6", PcKey::Digit6, Alt, 0x7D00, 0x7D00},
    {"Alt+0", PcKey::Digit0, Alt, 0x8100, 0x8100},
    {"Ctrl+-", PcKey::Minus, Ctrl, 0x0C1F, 0x0C1F},
    {"Alt+-", PcKey::Minus, Alt, 0x8200, 0x8200},
    {"Alt+=", PcKey::Equals, Alt, 0x8300, 0x8300},
    {"Caps Lock leaves the digits", PcKey::Digit1, Caps, 0x0231, 0x0231},
    {"Caps Lock leaves ;", PcKey::Semicolon, Caps, 0x273B, 0x273B},
    {":", PcKey::Semicolon, Shift, 0x273A, 0x273A},
    {"Alt+;", PcKey::Semicolon, Alt, std::nullopt, 0x2700},
    {"'", PcKey::Quote, {}, 0x2827, 0x2827},
    {"~", PcKey::Backquote, Shift, 0x297E, 0x297E},
    {"|", PcKey::Backslash, Shift, 0x2B7C, 0x2B7C},
    {"Ctrl+\\", PcKey::Backslash, Ctrl, 0x2B1C, 0x2B1C},
    {"Ctrl+[ is ESC's character", PcKey::LeftBracket, Ctrl, 0x1A1B, 0x1A1B},
    {"Ctrl+]", PcKey::RightBracket, Ctrl, 0x1B1D, 0x1B1D},
    {"Alt+]", PcKey::RightBracket, Alt, std::nullopt, 0x1B00},
    {"?", PcKey::Slash, Shift, 0x353F, 0x353F},
    {"Alt+/", PcKey::Slash, Alt, std::nullopt, 0x3500},
    {"Space", PcKey::Space, {}, 0x3920, 0x3920},
    {"Alt+Space", PcKey::Space, Alt, 0x3920, 0x3920},
    {"Enter", PcKey::Enter, {}, 0x1C0D, 0x1C0D},
    {"Ctrl+Enter", PcKey::Enter, Ctrl, 0x1C0A, 0x1C0A},
    {"Alt+Enter", PcKey::Enter, Alt, std::nullopt, 0x1C00},
    {"keypad Enter", PcKey::KeypadEnter, {}, 0x1C0D, 0xE00D},
    {"Ctrl+keypad Enter", PcKey::KeypadEnter, Ctrl, 0x1C0A, 0xE00A},
    {"keypad /", PcKey::KeypadSlash, {}, 0x352F, 0xE02F},
    {"Backspace", PcKey::Backspace, {}, 0x0E08, 0x0E08},
    {"Ctrl+Backspace", PcKey::Backspace, Ctrl, 0x0E7F, 0x0E7F},
    {"Alt+Backspace", PcKey::Backspace, Alt, std::nullopt, 0x0E00},
    {"Tab", PcKey::Tab, {}, 0x0F09, 0x0F09},
    {"Shift+Tab", PcKey::Tab, Shift, 0x0F00, 0x0F00},
    {"Ctrl+Tab", PcKey::Tab, Ctrl, std::nullopt, 0x9400},
    {"F1", PcKey::F1, {}, 0x3B00, 0x3B00},
    {"Shift+F1", PcKey::F1, Shift, 0x5400, 0x5400},
    {"Ctrl+F2", PcKey::F2, Ctrl, 0x5F00, 0x5F00},
    {"Alt+F10", PcKey::F10, Alt, 0x7100, 0x7100},
    {"F10", PcKey::F10, {}, 0x4400, 0x4400},
    {"Shift+F10", PcKey::F10, Shift, 0x5D00, 0x5D00},
    {"F11", PcKey::F11, {}, std::nullopt, 0x8500},
    {"F12", PcKey::F12, {}, std::nullopt, 0x8600},
    {"Alt+F12", PcKey::F12, Alt, std::nullopt, 0x8C00},
    {"Up", PcKey::Up, {}, 0x4800, 0x48E0},
    {"Shift+Up", PcKey::Up, Shift, 0x4800, 0x48E0},
    {"Ctrl+Up", PcKey::Up, Ctrl, std::nullopt, 0x8DE0},
    {"Alt+Up", PcKey::Up, Alt, std::nullopt, 0x9800},
    {"Down", PcKey::Down, {}, 0x5000, 0x50E0},
    {"Left", PcKey::Left, {}, 0x4B00, 0x4BE0},
    {"Ctrl+Left", PcKey::Left, Ctrl, 0x7300, 0x73E0},
    {"Ctrl+Right", PcKey::Right, Ctrl, 0x7400, 0x74E0},
    {"Home", PcKey::Home, {}, 0x4700, 0x47E0},
    {"Ctrl+Home", PcKey::Home, Ctrl, 0x7700, 0x77E0},
    {"Ctrl+End", PcKey::End, Ctrl, 0x7500, 0x75E0},
    {"Ctrl+PgUp, the old keyboard's last scan code", PcKey::PageUp, Ctrl, 0x8400, 0x84E0},
    {"Ctrl+PgDn", PcKey::PageDown, Ctrl, 0x7600, 0x76E0},
    {"Ins", PcKey::Insert, {}, 0x5200, 0x52E0},
    {"Del", PcKey::Delete, {}, 0x5300, 0x53E0},
    {"Alt+Del", PcKey::Delete, Alt, std::nullopt, 0xA300},
};

// Types the key as the keyboard interrupt stores it, then reads it with `function`.
std::optional<std::uint16_t> ReadBack(std::uint16_t stored, std::uint8_t function) {
  Machine machine;
  machine.TypeKey(stored);
  pc::Registers r;
  r.ax = pc::Word(static_cast<std::uint8_t>(function + 1), 0);  // key ready?
  machine.Interrupt(0x16, r);
  if (r.flags & pc::ZeroFlag) return std::nullopt;
  r.ax = pc::Word(function, 0);
  machine.Interrupt(0x16, r);
  return r.ax;
}

TEST(PcKeyboard, GivesTheWordsOfTheKeyboardBios) {
  for (const Case& c : Cases) {
    const auto stored = KeyWord(c.key, c.modifiers);
    ASSERT_TRUE(stored.has_value()) << c.name;
    EXPECT_EQ(ReadBack(*stored, 0x00), c.old) << c.name;
    EXPECT_EQ(ReadBack(*stored, 0x10), c.enhanced) << c.name;
  }
}

// How a word is stored must carry, for every key, what the table says of it: the old read gives
// the key or passes it over, and the enhanced read gives the word itself.
TEST(PcKeyboard, EveryWordReadsBackAsTheTableHasIt) {
  using pc::emulated::BiosWord;
  for (int k = 0; k <= static_cast<int>(PcKey::KeypadSlash); ++k) {
    const auto key = static_cast<PcKey>(k);
    for (const Modifiers held : {Modifiers{}, Shift, Ctrl, Alt}) {
      const BiosWord chosen = pc::emulated::ChosenWord(key, held);
      if (chosen.reach == BiosWord::Reach::None) continue;
      const std::uint16_t stored = *KeyWord(key, held);
      EXPECT_EQ(pc::emulated::OldFunctionWord(stored).has_value(),
                chosen.reach == BiosWord::Reach::Both)
          << "key " << k << ", word " << std::hex << chosen.word;
      EXPECT_EQ(pc::emulated::EnhancedFunctionWord(stored), chosen.word)
          << "key " << k << ", word " << std::hex << chosen.word;
    }
  }
}

TEST(PcKeyboard, HasNoWordForWhatTheBiosIgnores) {
  const struct {
    const char* name;
    PcKey key;
    Modifiers modifiers;
  } cases[] = {{"Ctrl+1", PcKey::Digit1, Ctrl},
               {"Ctrl+=", PcKey::Equals, Ctrl},
               {"Ctrl+;", PcKey::Semicolon, Ctrl},
               {"Ctrl+/", PcKey::Slash, Ctrl}};
  for (const auto& c : cases) EXPECT_FALSE(KeyWord(c.key, c.modifiers).has_value()) << c.name;
}

TEST(PcKeyboard, FindsTheKeyThatTypesACharacter) {
  using pc::emulated::KeyTyping;
  const struct {
    char character;
    PcKey key;
    bool shift;
  } cases[] = {
      {'a', PcKey::A, false},          {'Q', PcKey::Q, true},        {'0', PcKey::Digit0, false},
      {')', PcKey::Digit0, true},      {' ', PcKey::Space, false},   {'/', PcKey::Slash, false},
      {'_', PcKey::Minus, true},       {'^', PcKey::Digit6, true},   {'"', PcKey::Quote, true},
      {'\\', PcKey::Backslash, false}, {'~', PcKey::Backquote, true}};
  for (const auto& c : cases) {
    const auto typed = KeyTyping(c.character);
    ASSERT_TRUE(typed.has_value()) << c.character;
    EXPECT_EQ(typed->key, c.key) << c.character;
    EXPECT_EQ(typed->shift, c.shift) << c.character;
  }
  EXPECT_FALSE(KeyTyping('\t').has_value());
  EXPECT_FALSE(KeyTyping('\x7f').has_value());
}

}  // namespace
