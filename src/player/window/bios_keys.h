// The window's keys as the PC's BIOS reports them: a key word of scan code and character, as
// interrupt 16h function 00h gives it on a US keyboard.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <optional>

namespace player::window {

struct KeyPress {
  bool ctrlBreak = false;  // Pause/Break, or Ctrl+Scroll Lock
  std::uint16_t word = 0;  // scan code high, character low; extended keys have character 0
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Nothing for keys the BIOS gives no word for (modifiers alone, keys with no PC counterpart).
std::optional<KeyPress> BiosKeyFor(SDL_Scancode key, std::uint16_t modifiers);

}  // namespace player::window
