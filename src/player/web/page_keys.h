// Keys from a web page as the key words a PC BIOS stores: scan code in the high byte, character
// code in the low one (0 for the extended keys: cursor, function). The page names a key by its
// place on the keyboard (KeyboardEvent.code) and by what it types (KeyboardEvent.key).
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
// alone, Alt combinations, keys outside the PC layout).
std::optional<std::uint16_t> BiosKeyWord(const PageKey& key);

}  // namespace player::web
