// The window's keys as PC keys of a US keyboard, by their place, and the key words the PC's
// keyboard BIOS stores for them (pc/emulated/pc_keyboard.h).
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <optional>

namespace player::window {

struct KeyPress {
  bool ctrlBreak = false;  // Pause/Break, or Ctrl+Scroll Lock
  std::uint16_t word = 0;  // scan code high, character low, as the BIOS stores it
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Nothing for keys the BIOS gives no word for (modifiers alone, combinations it ignores, keys with
// no PC counterpart).
std::optional<KeyPress> BiosKeyFor(SDL_Scancode key, std::uint16_t modifiers);

}  // namespace player::window
