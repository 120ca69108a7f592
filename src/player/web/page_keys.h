// Keys from a web page as PC keys of a US keyboard, and the key words the PC's keyboard BIOS
// stores for them (pc/emulated/pc_keyboard.h). The page names a key by its place on the keyboard
// (KeyboardEvent.code), which gives the PC key, and by what it types (KeyboardEvent.key), which
// gives the character of a key that types one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace player::web {

struct PageKey {
  std::string_view code;  // "KeyA", "Escape", "ArrowUp", ...
  std::string_view key;   // "a", "A", "Escape", "ArrowUp", ...
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The BIOS key word for `key`, or nothing for keys the PC keyboard has no word for (modifiers
// alone, combinations the BIOS ignores, keys outside the PC layout, characters outside ASCII).
std::optional<std::uint16_t> BiosKeyWord(const PageKey& key);

// What a key pressed on the page gives the PC.
struct PcInput {
  enum class Kind { None, Key, CtrlBreak };
  Kind kind = Kind::None;
  std::uint16_t word = 0;  // the BIOS key word, for Kind::Key
  friend bool operator==(const PcInput&, const PcInput&) = default;
};

// Whether the browser keeps `key` for itself: reload, zoom, find, the address bar, printing,
// history, full screen, developer tools, tabs and windows, and Tab for moving the focus.
bool BrowserKeeps(const PageKey& key);

// The PC's input for `key`: none for the keys the browser keeps and for those the PC keyboard
// has no word for; Ctrl-Break for Ctrl+Pause (and Ctrl+Scroll Lock) as on a PC keyboard.
PcInput PcInputFor(const PageKey& key);

}  // namespace player::web
