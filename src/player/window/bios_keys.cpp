#include "player/window/bios_keys.h"

namespace player::window {

namespace {

struct TypingKey {
  SDL_Scancode key;
  std::uint8_t scan;
  char normal;
  char shifted;
};

// The keys that type characters, by their place on the keyboard, with the US layout's characters.
constexpr TypingKey TypingKeys[] = {
    {SDL_SCANCODE_1, 0x02, '1', '!'},           {SDL_SCANCODE_2, 0x03, '2', '@'},
    {SDL_SCANCODE_3, 0x04, '3', '#'},           {SDL_SCANCODE_4, 0x05, '4', '$'},
    {SDL_SCANCODE_5, 0x06, '5', '%'},           {SDL_SCANCODE_6, 0x07, '6', '^'},
    {SDL_SCANCODE_7, 0x08, '7', '&'},           {SDL_SCANCODE_8, 0x09, '8', '*'},
    {SDL_SCANCODE_9, 0x0A, '9', '('},           {SDL_SCANCODE_0, 0x0B, '0', ')'},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_'},       {SDL_SCANCODE_EQUALS, 0x0D, '=', '+'},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}'},
    {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|'},  {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"'}, {SDL_SCANCODE_GRAVE, 0x29, '`', '~'},
    {SDL_SCANCODE_COMMA, 0x33, ',', '<'},       {SDL_SCANCODE_PERIOD, 0x34, '.', '>'},
    {SDL_SCANCODE_SLASH, 0x35, '/', '?'},       {SDL_SCANCODE_SPACE, 0x39, ' ', ' '},
};

// Scan codes of the letters A to Z.
constexpr std::uint8_t LetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct ControlKey {
  SDL_Scancode key;
  std::uint16_t word;
};

constexpr ControlKey ControlKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B},   {SDL_SCANCODE_RETURN, 0x1C0D},
    {SDL_SCANCODE_KP_ENTER, 0x1C0D}, {SDL_SCANCODE_BACKSPACE, 0x0E08},
    {SDL_SCANCODE_UP, 0x4800},       {SDL_SCANCODE_DOWN, 0x5000},
    {SDL_SCANCODE_LEFT, 0x4B00},     {SDL_SCANCODE_RIGHT, 0x4D00},
    {SDL_SCANCODE_HOME, 0x4700},     {SDL_SCANCODE_END, 0x4F00},
    {SDL_SCANCODE_PAGEUP, 0x4900},   {SDL_SCANCODE_PAGEDOWN, 0x5100},
    {SDL_SCANCODE_INSERT, 0x5200},   {SDL_SCANCODE_DELETE, 0x5300},
};

std::uint16_t Word(std::uint8_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

}  // namespace

std::optional<KeyPress> BiosKeyFor(SDL_Scancode key, std::uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  if (key == SDL_SCANCODE_PAUSE || (ctrl && key == SDL_SCANCODE_SCROLLLOCK)) {
    return KeyPress{true, 0};
  }
  if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) {
    const int letter = key - SDL_SCANCODE_A;
    const std::uint8_t scan = LetterScans[letter];
    if (alt) return KeyPress{false, Word(scan, 0)};
    if (ctrl) return KeyPress{false, Word(scan, static_cast<std::uint8_t>(letter + 1))};
    const bool upper = shift != ((modifiers & KMOD_CAPS) != 0);
    return KeyPress{false, Word(scan, static_cast<std::uint8_t>((upper ? 'A' : 'a') + letter))};
  }
  if (key == SDL_SCANCODE_TAB) return KeyPress{false, shift ? Word(0x0F, 0) : Word(0x0F, 0x09)};
  if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) {
    return KeyPress{false, Word(static_cast<std::uint8_t>(0x3B + (key - SDL_SCANCODE_F1)), 0)};
  }
  for (const ControlKey& control : ControlKeys) {
    if (control.key == key) return KeyPress{false, control.word};
  }
  for (const TypingKey& typing : TypingKeys) {
    if (typing.key != key) continue;
    if (alt) return std::nullopt;  // the BIOS has words of their own for these; not needed here
    return KeyPress{false, Word(typing.scan,
                                static_cast<std::uint8_t>(shift ? typing.shifted : typing.normal))};
  }
  return std::nullopt;
}

}  // namespace player::window
