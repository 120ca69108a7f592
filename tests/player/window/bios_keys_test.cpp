#include "player/window/bios_keys.h"

#include <gtest/gtest.h>

namespace {

using player::window::BiosKeyFor;
using player::window::KeyPress;

TEST(BiosKeys, GiveTheWordsOfAUsPcKeyboard) {
  const struct {
    SDL_Scancode key;
    std::uint16_t modifiers;
    std::uint16_t word;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 0, 0x011B},
      {SDL_SCANCODE_RETURN, 0, 0x1C0D},
      {SDL_SCANCODE_KP_ENTER, 0, 0x1C0D},
      {SDL_SCANCODE_A, 0, 0x1E61},
      {SDL_SCANCODE_A, KMOD_LSHIFT, 0x1E41},
      {SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
      {SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 0x1E61},
      {SDL_SCANCODE_Z, 0, 0x2C7A},
      {SDL_SCANCODE_Q, 0, 0x1071},
      {SDL_SCANCODE_C, KMOD_LCTRL, 0x2E03},
      {SDL_SCANCODE_X, KMOD_LALT, 0x2D00},
      {SDL_SCANCODE_1, 0, 0x0231},
      {SDL_SCANCODE_1, KMOD_SHIFT, 0x0221},
      {SDL_SCANCODE_0, 0, 0x0B30},
      {SDL_SCANCODE_SPACE, 0, 0x3920},
      {SDL_SCANCODE_APOSTROPHE, 0, 0x2827},
      {SDL_SCANCODE_PERIOD, 0, 0x342E},
      {SDL_SCANCODE_BACKSPACE, 0, 0x0E08},
      {SDL_SCANCODE_TAB, 0, 0x0F09},
      {SDL_SCANCODE_TAB, KMOD_SHIFT, 0x0F00},
      {SDL_SCANCODE_UP, 0, 0x4800},
      {SDL_SCANCODE_DOWN, 0, 0x5000},
      {SDL_SCANCODE_LEFT, 0, 0x4B00},
      {SDL_SCANCODE_RIGHT, 0, 0x4D00},
      {SDL_SCANCODE_HOME, 0, 0x4700},
      {SDL_SCANCODE_PAGEDOWN, 0, 0x5100},
      {SDL_SCANCODE_DELETE, 0, 0x5300},
      {SDL_SCANCODE_F1, 0, 0x3B00},
      {SDL_SCANCODE_F10, 0, 0x4400},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BiosKeyFor(c.key, c.modifiers), (KeyPress{false, c.word}))
        << SDL_GetScancodeName(c.key) << " with modifiers " << std::hex << c.modifiers;
  }
}

TEST(BiosKeys, TakePauseAndCtrlScrollLockAsCtrlBreak) {
  EXPECT_EQ(BiosKeyFor(SDL_SCANCODE_PAUSE, 0), (KeyPress{true, 0}));
  EXPECT_EQ(BiosKeyFor(SDL_SCANCODE_PAUSE, KMOD_LCTRL), (KeyPress{true, 0}));
  EXPECT_EQ(BiosKeyFor(SDL_SCANCODE_SCROLLLOCK, KMOD_RCTRL), (KeyPress{true, 0}));
}

TEST(BiosKeys, GiveNothingForModifiersAlone) {
  for (const SDL_Scancode key : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT,
                                 SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_SCROLLLOCK}) {
    EXPECT_FALSE(BiosKeyFor(key, 0).has_value()) << SDL_GetScancodeName(key);
  }
}

}  // namespace
