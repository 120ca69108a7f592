#include "player/window/bios_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using player::window::BiosKeyFor;
using player::window::KeyPress;

constexpr KeyPress Typed(std::uint16_t word) {
  return {false, word};
}
constexpr KeyPress CtrlBreak{true, 0};

struct Case {
  SDL_Scancode key;
  std::uint16_t modifiers;
  std::optional<KeyPress> press;
};

// SDL's key and modifiers, and the key word a PC with a US keyboard stores for them.
const Case Cases[] = {
    {SDL_SCANCODE_ESCAPE, 0, Typed(0x011B)},
    {SDL_SCANCODE_RETURN, 0, Typed(0x1C0D)},
    {SDL_SCANCODE_RETURN, KMOD_LCTRL, Typed(0x1C0A)},
    {SDL_SCANCODE_KP_ENTER, 0, Typed(0xE00D)},
    {SDL_SCANCODE_A, 0, Typed(0x1E61)},
    {SDL_SCANCODE_A, KMOD_LSHIFT, Typed(0x1E41)},
    {SDL_SCANCODE_A, KMOD_CAPS, Typed(0x1E41)},
    {SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, Typed(0x1E61)},
    {SDL_SCANCODE_Z, 0, Typed(0x2C7A)},
    {SDL_SCANCODE_Q, 0, Typed(0x1071)},
    {SDL_SCANCODE_C, KMOD_LCTRL, Typed(0x2E03)},
    {SDL_SCANCODE_X, KMOD_LALT, Typed(0x2D00)},
    {SDL_SCANCODE_1, 0, Typed(0x0231)},
    {SDL_SCANCODE_1, KMOD_SHIFT, Typed(0x0221)},
    {SDL_SCANCODE_1, KMOD_CAPS, Typed(0x0231)},
    {SDL_SCANCODE_1, KMOD_RALT, Typed(0x7800)},
    {SDL_SCANCODE_0, 0, Typed(0x0B30)},
    {SDL_SCANCODE_SPACE, 0, Typed(0x3920)},
    {SDL_SCANCODE_APOSTROPHE, 0, Typed(0x2827)},
    {SDL_SCANCODE_PERIOD, 0, Typed(0x342E)},
    {SDL_SCANCODE_BACKSPACE, 0, Typed(0x0E08)},
    {SDL_SCANCODE_TAB, 0, Typed(0x0F09)},
    {SDL_SCANCODE_TAB, KMOD_SHIFT, Typed(0x0F00)},
    // The grey keys: E0h where the keypad's give 00h; the old BIOS read gives 00h for both.
    {SDL_SCANCODE_UP, 0, Typed(0x48E0)},
    {SDL_SCANCODE_UP, KMOD_LCTRL, Typed(0x8DE0)},
    {SDL_SCANCODE_DOWN, 0, Typed(0x50E0)},
    {SDL_SCANCODE_LEFT, 0, Typed(0x4BE0)},
    {SDL_SCANCODE_RIGHT, 0, Typed(0x4DE0)},
    {SDL_SCANCODE_HOME, 0, Typed(0x47E0)},
    {SDL_SCANCODE_PAGEDOWN, 0, Typed(0x51E0)},
    {SDL_SCANCODE_DELETE, 0, Typed(0x53E0)},
    {SDL_SCANCODE_F1, 0, Typed(0x3B00)},
    {SDL_SCANCODE_F10, 0, Typed(0x4400)},
    {SDL_SCANCODE_F11, 0, Typed(0x8500)},
    {SDL_SCANCODE_F12, KMOD_LSHIFT, Typed(0x8800)},
    // Pause, or Ctrl+Scroll Lock, is Ctrl-Break.
    {SDL_SCANCODE_PAUSE, 0, CtrlBreak},
    {SDL_SCANCODE_PAUSE, KMOD_LCTRL, CtrlBreak},
    {SDL_SCANCODE_SCROLLLOCK, KMOD_RCTRL, CtrlBreak},
    // Nothing: modifiers alone, combinations the BIOS ignores.
    {SDL_SCANCODE_LSHIFT, 0, std::nullopt},
    {SDL_SCANCODE_RCTRL, 0, std::nullopt},
    {SDL_SCANCODE_LALT, 0, std::nullopt},
    {SDL_SCANCODE_CAPSLOCK, 0, std::nullopt},
    {SDL_SCANCODE_SCROLLLOCK, 0, std::nullopt},
    {SDL_SCANCODE_1, KMOD_LCTRL, std::nullopt},
};

TEST(BiosKeys, GiveTheWordsOfAUsPcKeyboard) {
  for (const Case& c : Cases) {
    EXPECT_EQ(BiosKeyFor(c.key, c.modifiers), c.press)
        << SDL_GetScancodeName(c.key) << " with modifiers " << std::hex << c.modifiers;
  }
}

}  // namespace
