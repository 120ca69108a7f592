#include "player/web/page_keys.h"

#include <array>

namespace player::web {

namespace {

struct KeyPlace {
  std::string_view code;
  std::uint8_t scan;
};

// Keys that type a character: their place gives the scan code, the page's key text the character.
constexpr std::array TypingKeys = {
    KeyPlace{"Digit1", 0x02},    KeyPlace{"Digit2", 0x03},      KeyPlace{"Digit3", 0x04},
    KeyPlace{"Digit4", 0x05},    KeyPlace{"Digit5", 0x06},      KeyPlace{"Digit6", 0x07},
    KeyPlace{"Digit7", 0x08},    KeyPlace{"Digit8", 0x09},      KeyPlace{"Digit9", 0x0A},
    KeyPlace{"Digit0", 0x0B},    KeyPlace{"Minus", 0x0C},       KeyPlace{"Equal", 0x0D},
    KeyPlace{"KeyQ", 0x10},      KeyPlace{"KeyW", 0x11},        KeyPlace{"KeyE", 0x12},
    KeyPlace{"KeyR", 0x13},      KeyPlace{"KeyT", 0x14},        KeyPlace{"KeyY", 0x15},
    KeyPlace{"KeyU", 0x16},      KeyPlace{"KeyI", 0x17},        KeyPlace{"KeyO", 0x18},
    KeyPlace{"KeyP", 0x19},      KeyPlace{"BracketLeft", 0x1A}, KeyPlace{"BracketRight", 0x1B},
    KeyPlace{"KeyA", 0x1E},      KeyPlace{"KeyS", 0x1F},        KeyPlace{"KeyD", 0x20},
    KeyPlace{"KeyF", 0x21},      KeyPlace{"KeyG", 0x22},        KeyPlace{"KeyH", 0x23},
    KeyPlace{"KeyJ", 0x24},      KeyPlace{"KeyK", 0x25},        KeyPlace{"KeyL", 0x26},
    KeyPlace{"Semicolon", 0x27}, KeyPlace{"Quote", 0x28},       KeyPlace{"Backquote", 0x29},
    KeyPlace{"Backslash", 0x2B}, KeyPlace{"KeyZ", 0x2C},        KeyPlace{"KeyX", 0x2D},
    KeyPlace{"KeyC", 0x2E},      KeyPlace{"KeyV", 0x2F},        KeyPlace{"KeyB", 0x30},
    KeyPlace{"KeyN", 0x31},      KeyPlace{"KeyM", 0x32},        KeyPlace{"Comma", 0x33},
    KeyPlace{"Period", 0x34},    KeyPlace{"Slash", 0x35},       KeyPlace{"Space", 0x39},
};

struct FixedKey {
  std::string_view code;
  std::uint16_t word;
  std::uint16_t shifted;
  std::uint16_t withCtrl;  // 0: the BIOS's keyboard read gives nothing for it
};

// Keys with words of their own, whatever layout the page's keyboard has.
constexpr std::array FixedKeys = {
    FixedKey{"Escape", 0x011B, 0x011B, 0x011B},
    FixedKey{"Enter", 0x1C0D, 0x1C0D, 0x1C0A},
    FixedKey{"NumpadEnter", 0x1C0D, 0x1C0D, 0x1C0A},
    FixedKey{"Backspace", 0x0E08, 0x0E08, 0x0E7F},
    FixedKey{"Tab", 0x0F09, 0x0F00, 0},
    FixedKey{"ArrowUp", 0x4800, 0x4800, 0},
    FixedKey{"ArrowDown", 0x5000, 0x5000, 0},
    FixedKey{"ArrowLeft", 0x4B00, 0x4B00, 0x7300},
    FixedKey{"ArrowRight", 0x4D00, 0x4D00, 0x7400},
    FixedKey{"Home", 0x4700, 0x4700, 0x7700},
    FixedKey{"End", 0x4F00, 0x4F00, 0x7500},
    FixedKey{"PageUp", 0x4900, 0x4900, 0x8400},
    FixedKey{"PageDown", 0x5100, 0x5100, 0x7600},
    FixedKey{"Insert", 0x5200, 0x5200, 0},
    FixedKey{"Delete", 0x5300, 0x5300, 0},
    FixedKey{"F1", 0x3B00, 0x5400, 0x5E00},
    FixedKey{"F2", 0x3C00, 0x5500, 0x5F00},
    FixedKey{"F3", 0x3D00, 0x5600, 0x6000},
    FixedKey{"F4", 0x3E00, 0x5700, 0x6100},
    FixedKey{"F5", 0x3F00, 0x5800, 0x6200},
    FixedKey{"F6", 0x4000, 0x5900, 0x6300},
    FixedKey{"F7", 0x4100, 0x5A00, 0x6400},
    FixedKey{"F8", 0x4200, 0x5B00, 0x6500},
    FixedKey{"F9", 0x4300, 0x5C00, 0x6600},
    FixedKey{"F10", 0x4400, 0x5D00, 0x6700},
};

std::uint16_t Word(std::uint8_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::optional<std::uint16_t> BiosKeyWord(const PageKey& key) {
  if (key.alt) return std::nullopt;
  for (const FixedKey& fixed : FixedKeys) {
    if (key.code == fixed.code) {
      if (key.ctrl) {
        if (fixed.withCtrl == 0) return std::nullopt;
        return fixed.withCtrl;
      }
      return key.shift ? fixed.shifted : fixed.word;
    }
  }
  for (const KeyPlace& place : TypingKeys) {
    if (key.code != place.code) continue;
    // One printable ASCII character; keys of other layouts that type something else have no
    // code page 437 byte here.
    if (key.key.size() != 1) return std::nullopt;
    const char typed = key.key[0];
    if (typed < 0x20 || typed > 0x7E) return std::nullopt;
    if (key.ctrl) {
      if (!IsLetter(typed)) return std::nullopt;
      return Word(place.scan, static_cast<std::uint8_t>((typed | 0x20) - 'a' + 1));
    }
    return Word(place.scan, static_cast<std::uint8_t>(typed));
  }
  return std::nullopt;
}

}  // namespace player::web
