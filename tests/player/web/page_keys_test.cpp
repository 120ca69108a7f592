#include "player/web/page_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using player::web::BiosKeyWord;
using player::web::PageKey;
using player::web::PcInput;
using player::web::PcInputFor;

struct Case {
  PageKey key;
  std::optional<std::uint16_t> word;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << (c.key.shift ? "Shift+" : "") << (c.key.ctrl ? "Ctrl+" : "") << (c.key.alt ? "Alt+" : "")
       << c.key.code << " \"" << c.key.key << "\"";
}

// "ShiftCtrlKeyA_5": the modifiers and the key's place, then the case's number, which keeps two
// cases of one place (another layout, another character) apart.
std::string CaseName(const PageKey& key, std::size_t index) {
  std::string name = std::string(key.shift ? "Shift" : "") + (key.ctrl ? "Ctrl" : "") +
                     (key.alt ? "Alt" : "") + std::string(key.code.empty() ? "NoCode" : key.code);
  return name + "_" + std::to_string(index);
}

class PageKeys : public testing::TestWithParam<Case> {};

TEST_P(PageKeys, GiveTheBiosKeyWord) {
  const Case& c = GetParam();
  EXPECT_EQ(BiosKeyWord(c.key), c.word) << c.key.code << " / " << c.key.key;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageKeys,
    testing::Values(
        // ESC ends the glow, with or without modifiers the BIOS ignores for it.
        Case{{"Escape", "Escape"}, 0x011B}, Case{{"Escape", "Escape", true}, 0x011B},
        Case{{"Escape", "Escape", false, true}, 0x011B},
        // Letters: scan code of the place, character of the key typed.
        Case{{"KeyA", "a"}, 0x1E61}, Case{{"KeyA", "A", true}, 0x1E41}, Case{{"KeyM", "m"}, 0x326D},
        Case{{"KeyZ", "z"}, 0x2C7A},
        // Another layout: the place names the scan code, the key the character.
        Case{{"KeyQ", "a"}, 0x1061}, Case{{"Semicolon", "m"}, 0x276D},
        // Ctrl-letters are control characters; Ctrl-C is an ordinary key.
        Case{{"KeyC", "c", false, true}, 0x2E03}, Case{{"KeyA", "A", true, true}, 0x1E01},
        Case{{"Digit1", "!", true}, 0x0221}, Case{{"Space", " "}, 0x3920},
        Case{{"Enter", "Enter"}, 0x1C0D}, Case{{"NumpadEnter", "Enter"}, 0xE00D},
        Case{{"Enter", "Enter", false, true}, 0x1C0A}, Case{{"Backspace", "Backspace"}, 0x0E08},
        Case{{"Tab", "Tab"}, 0x0F09}, Case{{"Tab", "Tab", true}, 0x0F00},
        // Alt with a key: scan code and 00h; F0h where only the enhanced BIOS read gives it.
        Case{{"KeyA", "a", false, false, true}, 0x1E00},
        Case{{"Digit1", "1", false, false, true}, 0x7800},
        Case{{"BracketRight", "]", false, false, true}, 0x1BF0},
        // Cursor and function keys are extended: the grey keys give E0h, the others 00h.
        Case{{"ArrowUp", "ArrowUp"}, 0x48E0}, Case{{"ArrowDown", "ArrowDown"}, 0x50E0},
        Case{{"ArrowLeft", "ArrowLeft"}, 0x4BE0}, Case{{"ArrowRight", "ArrowRight"}, 0x4DE0},
        Case{{"ArrowLeft", "ArrowLeft", false, true}, 0x73E0},
        Case{{"ArrowUp", "ArrowUp", false, true}, 0x8DE0}, Case{{"F1", "F1"}, 0x3B00},
        Case{{"F10", "F10", true}, 0x5D00}, Case{{"F11", "F11"}, 0x8500},
        Case{{"Delete", "Delete"}, 0x53E0}, Case{{"NumpadDivide", "/"}, 0xE02F},
        // No word: modifiers alone, characters outside ASCII, combinations the BIOS ignores,
        // keys outside the PC layout.
        Case{{"ShiftLeft", "Shift", true}, std::nullopt}, Case{{"KeyE", "\xC3\xA9"}, std::nullopt},
        Case{{"Digit1", "1", false, true}, std::nullopt},
        Case{{"IntlBackslash", "<"}, std::nullopt}, Case{{"", "Unidentified"}, std::nullopt}),
    [](const testing::TestParamInfo<Case>& info) { return CaseName(info.param.key, info.index); });

// Whose a key is: the browser's (reload, zoom, find, the address bar, printing, history, full
// screen, developer tools, tabs, focus), the PC's as a key word, or the PC's Ctrl-Break.
struct UseCase {
  PageKey key;
  PcInput input;
};

void PrintTo(const UseCase& c, std::ostream* out) {
  PrintTo(Case{c.key, std::nullopt}, out);
}

constexpr PcInput Browser{};
constexpr PcInput Typed(std::uint16_t word) {
  return {.kind = PcInput::Kind::Key, .word = word};
}
constexpr PcInput Break{.kind = PcInput::Kind::CtrlBreak};

class KeyUse : public testing::TestWithParam<UseCase> {};

TEST_P(KeyUse, GoesWhereItBelongs) {
  const UseCase& c = GetParam();
  const PcInput input = PcInputFor(c.key);
  EXPECT_EQ(static_cast<int>(input.kind), static_cast<int>(c.input.kind));
  EXPECT_EQ(input.word, c.input.word);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyUse,
    testing::Values(
        // The browser's: reload, zoom, find, address bar, print, back, full screen, tools, focus.
        UseCase{{"F5", "F5"}, Browser}, UseCase{{"F5", "F5", false, true}, Browser},
        UseCase{{"KeyR", "r", false, true}, Browser}, UseCase{{"KeyR", "R", true, true}, Browser},
        UseCase{{"Minus", "-", false, true}, Browser},
        UseCase{{"Equal", "=", false, true}, Browser}, UseCase{{"Equal", "+", true, true}, Browser},
        UseCase{{"Digit0", "0", false, true}, Browser},
        UseCase{{"KeyF", "f", false, true}, Browser}, UseCase{{"KeyL", "l", false, true}, Browser},
        UseCase{{"KeyP", "p", false, true}, Browser},
        UseCase{{"ArrowLeft", "ArrowLeft", false, false, true}, Browser},
        UseCase{{"F6", "F6"}, Browser}, UseCase{{"F11", "F11"}, Browser},
        UseCase{{"F12", "F12"}, Browser}, UseCase{{"KeyI", "I", true, true}, Browser},
        UseCase{{"Tab", "Tab"}, Browser}, UseCase{{"Tab", "Tab", true}, Browser},
        // The PC's, with the same places and other modifiers.
        UseCase{{"Escape", "Escape"}, Typed(0x011B)}, UseCase{{"KeyR", "r"}, Typed(0x1372)},
        UseCase{{"KeyF", "f", false, false, true}, Typed(0x2100)},
        UseCase{{"KeyC", "c", false, true}, Typed(0x2E03)},
        UseCase{{"KeyI", "i", false, true}, Typed(0x1709)},
        UseCase{{"ArrowLeft", "ArrowLeft"}, Typed(0x4BE0)},
        UseCase{{"ArrowLeft", "ArrowLeft", false, true}, Typed(0x73E0)},
        UseCase{{"Minus", "-"}, Typed(0x0C2D)}, UseCase{{"F1", "F1"}, Typed(0x3B00)},
        UseCase{{"Space", " "}, Typed(0x3920)}, UseCase{{"PageDown", "PageDown"}, Typed(0x51E0)},
        // Ctrl-Break: Ctrl+Pause (the browser's key "Cancel") and Ctrl+Scroll Lock.
        UseCase{{"Pause", "Cancel", false, true}, Break},
        UseCase{{"ScrollLock", "ScrollLock", false, true}, Break},
        // Pause alone holds a real PC, which the emulated one does not do.
        UseCase{{"Pause", "Pause"}, Browser}),
    [](const testing::TestParamInfo<UseCase>& info) {
      return CaseName(info.param.key, info.index);
    });

}  // namespace
