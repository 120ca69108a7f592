// The keys of a US PC keyboard (101 keys; of the numeric keypad only Enter and /) and the words
// the keyboard BIOS gives for each: scan code in the high byte, character in the low one. The
// front ends name a PC key and its modifiers; the words are written here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "pc/pc.h"

namespace pc::emulated {

// Keys by their place, in the order of their scan codes; the grey cursor block after them.
// clang-format off
enum class PcKey : std::uint8_t {
  Escape,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  Minus, Equals, Backspace, Tab,
  Q, W, E, R, T, Y, U, I, O, P, LeftBracket, RightBracket, Enter,
  A, S, D, F, G, H, J, K, L, Semicolon, Quote, Backquote, Backslash,
  Z, X, C, V, B, N, M, Comma, Period, Slash, Space,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Insert, Delete, Home, End, PageUp, PageDown, Up, Down, Left, Right,
  KeypadEnter, KeypadSlash,
};
// clang-format on

// Held with the key. The BIOS looks at Alt first, then Ctrl, then Shift; Caps Lock turns Shift
// round for the letters.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
};

// One word of the table: what function 10h gives, and whether the old function 00h gives the
// key at all (the old keyboard had no such key or combination).
struct BiosWord {
  enum class Reach : std::uint8_t { None, Both, EnhancedOnly };
  std::uint16_t word = 0;
  Reach reach = Reach::None;
};

struct KeyWords {
  PcKey key;
  BiosWord plain, shift, ctrl, alt;
};

namespace keyboard_table {

constexpr BiosWord B(std::uint16_t word) {
  return {word, BiosWord::Reach::Both};
}
constexpr BiosWord E(std::uint16_t word) {
  return {word, BiosWord::Reach::EnhancedOnly};
}
constexpr BiosWord None{};

constexpr KeyWords Letter(PcKey key, std::uint8_t scan, char lower) {
  const auto c = static_cast<std::uint8_t>(lower);
  return {key, B(Word(scan, c)), B(Word(scan, static_cast<std::uint8_t>(c - 0x20))),
          B(Word(scan, static_cast<std::uint8_t>(c - 0x60))), B(Word(scan, 0))};
}

// F1 to F10: one run of scan codes for each modifier.
constexpr KeyWords FunctionKey(PcKey key, int index) {
  const auto scan = [index](int first) {
    return Word(static_cast<std::uint8_t>(first + index), 0);
  };
  return {key, B(scan(0x3B)), B(scan(0x54)), B(scan(0x5E)), B(scan(0x68))};
}

using K = PcKey;

// The grey keys give E0h for a character where the keypad's give 00h; Enter and / of the keypad
// give E0h for a scan code.
constexpr KeyWords Rows[] = {
    {K::Escape, B(0x011B), B(0x011B), B(0x011B), E(0x0100)},
    {K::Digit1, B(0x0231), B(0x0221), None, B(0x7800)},
    {K::Digit2, B(0x0332), B(0x0340), B(0x0300), B(0x7900)},
    {K::Digit3, B(0x0433), B(0x0423), None, B(0x7A00)},
    {K::Digit4, B(0x0534), B(0x0524), None, B(0x7B00)},
    {K::Digit5, B(0x0635), B(0x0625), None, B(0x7C00)},
    {K::Digit6, B(0x0736), B(0x075E), B(0x071E), B(0x7D00)},
    {K::Digit7, B(0x0837), B(0x0826), None, B(0x7E00)},
    {K::Digit8, B(0x0938), B(0x092A), None, B(0x7F00)},
    {K::Digit9, B(0x0A39), B(0x0A28), None, B(0x8000)},
    {K::Digit0, B(0x0B30), B(0x0B29), None, B(0x8100)},
    {K::Minus, B(0x0C2D), B(0x0C5F), B(0x0C1F), B(0x8200)},
    {K::Equals, B(0x0D3D), B(0x0D2B), None, B(0x8300)},
    {K::Backspace, B(0x0E08), B(0x0E08), B(0x0E7F), E(0x0E00)},
    {K::Tab, B(0x0F09), B(0x0F00), E(0x9400), E(0xA500)},
    Letter(K::Q, 0x10, 'q'),
    Letter(K::W, 0x11, 'w'),
    Letter(K::E, 0x12, 'e'),
    Letter(K::R, 0x13, 'r'),
    Letter(K::T, 0x14, 't'),
    Letter(K::Y, 0x15, 'y'),
    Letter(K::U, 0x16, 'u'),
    Letter(K::I, 0x17, 'i'),
    Letter(K::O, 0x18, 'o'),
    Letter(K::P, 0x19, 'p'),
    {K::LeftBracket, B(0x1A5B), B(0x1A7B), B(0x1A1B), E(0x1A00)},
    {K::RightBracket, B(0x1B5D), B(0x1B7D), B(0x1B1D), E(0x1B00)},
    {K::Enter, B(0x1C0D), B(0x1C0D), B(0x1C0A), E(0x1C00)},
    Letter(K::A, 0x1E, 'a'),
    Letter(K::S, 0x1F, 's'),
    Letter(K::D, 0x20, 'd'),
    Letter(K::F, 0x21, 'f'),
    Letter(K::G, 0x22, 'g'),
    Letter(K::H, 0x23, 'h'),
    Letter(K::J, 0x24, 'j'),
    Letter(K::K, 0x25, 'k'),
    Letter(K::L, 0x26, 'l'),
    {K::Semicolon, B(0x273B), B(0x273A), None, E(0x2700)},
    {K::Quote, B(0x2827), B(0x2822), None, E(0x2800)},
    {K::Backquote, B(0x2960), B(0x297E), None, E(0x2900)},
    {K::Backslash, B(0x2B5C), B(0x2B7C), B(0x2B1C), E(0x2B00)},
    Letter(K::Z, 0x2C, 'z'),
    Letter(K::X, 0x2D, 'x'),
    Letter(K::C, 0x2E, 'c'),
    Letter(K::V, 0x2F, 'v'),
    Letter(K::B, 0x30, 'b'),
    Letter(K::N, 0x31, 'n'),
    Letter(K::M, 0x32, 'm'),
    {K::Comma, B(0x332C), B(0x333C), None, E(0x3300)},
    {K::Period, B(0x342E), B(0x343E), None, E(0x3400)},
    {K::Slash, B(0x352F), B(0x353F), None, E(0x3500)},
    {K::Space, B(0x3920), B(0x3920), B(0x3920), B(0x3920)},
    FunctionKey(K::F1, 0),
    FunctionKey(K::F2, 1),
    FunctionKey(K::F3, 2),
    FunctionKey(K::F4, 3),
    FunctionKey(K::F5, 4),
    FunctionKey(K::F6, 5),
    FunctionKey(K::F7, 6),
    FunctionKey(K::F8, 7),
    FunctionKey(K::F9, 8),
    FunctionKey(K::F10, 9),
    {K::F11, E(0x8500), E(0x8700), E(0x8900), E(0x8B00)},
    {K::F12, E(0x8600), E(0x8800), E(0x8A00), E(0x8C00)},
    {K::Insert, B(0x52E0), B(0x52E0), E(0x92E0), E(0xA200)},
    {K::Delete, B(0x53E0), B(0x53E0), E(0x93E0), E(0xA300)},
    {K::Home, B(0x47E0), B(0x47E0), B(0x77E0), E(0x9700)},
    {K::End, B(0x4FE0), B(0x4FE0), B(0x75E0), E(0x9F00)},
    {K::PageUp, B(0x49E0), B(0x49E0), B(0x84E0), E(0x9900)},
    {K::PageDown, B(0x51E0), B(0x51E0), B(0x76E0), E(0xA100)},
    {K::Up, B(0x48E0), B(0x48E0), E(0x8DE0), E(0x9800)},
    {K::Down, B(0x50E0), B(0x50E0), E(0x91E0), E(0xA000)},
    {K::Left, B(0x4BE0), B(0x4BE0), B(0x73E0), E(0x9B00)},
    {K::Right, B(0x4DE0), B(0x4DE0), B(0x74E0), E(0x9D00)},
    {K::KeypadEnter, B(0xE00D), B(0xE00D), B(0xE00A), E(0xA600)},
    {K::KeypadSlash, B(0xE02F), B(0xE02F), E(0x9500), E(0xA400)},
};

constexpr bool InKeyOrder() {
  if (std::size(Rows) != static_cast<std::size_t>(PcKey::KeypadSlash) + 1) return false;
  for (std::size_t i = 0; i < std::size(Rows); ++i) {
    if (static_cast<std::size_t>(Rows[i].key) != i) return false;
  }
  return true;
}
static_assert(InKeyOrder(), "one row per key, in the order of PcKey");

// Where the buffer's word must tell the old function to pass over a key that has a scan code
// the old keyboard had, the BIOS stores F0h in place of the character 00h.
constexpr std::uint8_t FillIn = 0xF0;
constexpr std::uint8_t Grey = 0xE0;

}  // namespace keyboard_table

constexpr const KeyWords& WordsOf(PcKey key) {
  return keyboard_table::Rows[static_cast<std::size_t>(key)];
}

// The word the BIOS chooses for `key` held with `modifiers`, as function 10h gives it; nothing
// for a combination the BIOS ignores.
constexpr BiosWord ChosenWord(PcKey key, Modifiers modifiers) {
  const KeyWords& words = WordsOf(key);
  if (modifiers.alt) return words.alt;
  if (modifiers.ctrl) return words.ctrl;
  const std::uint8_t plain = LowByte(words.plain.word);
  const bool letter = plain >= 'a' && plain <= 'z';
  return modifiers.shift != (letter && modifiers.capsLock) ? words.shift : words.plain;
}

// The word the keyboard interrupt stores in the buffer for `key` held with `modifiers`, or
// nothing when the BIOS ignores the combination.
constexpr std::optional<std::uint16_t> KeyWord(PcKey key, Modifiers modifiers = {}) {
  const BiosWord chosen = ChosenWord(key, modifiers);
  if (chosen.reach == BiosWord::Reach::None) return std::nullopt;
  const std::uint8_t scan = HighByte(chosen.word);
  if (chosen.reach == BiosWord::Reach::EnhancedOnly && scan <= 0x84 && LowByte(chosen.word) == 0) {
    return Word(scan, keyboard_table::FillIn);
  }
  return chosen.word;
}

// The one word the program and the players take for granted.
constexpr std::uint16_t EscapeWord = *KeyWord(PcKey::Escape);

// What the old functions 00h and 01h make of a stored word: grey keys as the keypad's, Enter
// and / of the keypad as the main keys, and nothing for a key only the enhanced keyboard has.
constexpr std::optional<std::uint16_t> OldFunctionWord(std::uint16_t stored) {
  const std::uint8_t scan = HighByte(stored);
  const std::uint8_t character = LowByte(stored);
  if (scan == keyboard_table::Grey) {
    return Word(character == 0x0D || character == 0x0A ? 0x1C : 0x35, character);
  }
  if (scan > 0x84) return std::nullopt;
  if (character == keyboard_table::FillIn) {
    return scan == 0 ? std::optional<std::uint16_t>(stored) : std::nullopt;
  }
  if (character == keyboard_table::Grey && scan != 0) return Word(scan, 0);
  return stored;
}

// What the enhanced functions 10h and 11h make of a stored word.
constexpr std::uint16_t EnhancedFunctionWord(std::uint16_t stored) {
  if (LowByte(stored) == keyboard_table::FillIn && HighByte(stored) != 0) {
    return Word(HighByte(stored), 0);
  }
  return stored;
}

// The key and Shift that type a printable ASCII character on a US keyboard (the main keys come
// before the keypad's).
struct TypedCharacter {
  PcKey key;
  bool shift;
};
constexpr std::optional<TypedCharacter> KeyTyping(char character) {
  if (character < 0x20 || character > 0x7E) return std::nullopt;
  for (const KeyWords& words : keyboard_table::Rows) {
    if (LowByte(words.plain.word) == static_cast<std::uint8_t>(character)) {
      return TypedCharacter{words.key, false};
    }
    if (LowByte(words.shift.word) == static_cast<std::uint8_t>(character)) {
      return TypedCharacter{words.key, true};
    }
  }
  return std::nullopt;
}

}  // namespace pc::emulated
