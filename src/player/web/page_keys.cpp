#include "player/web/page_keys.h"

#include "pc/emulated/pc_keyboard.h"

namespace player::web {

namespace {

using pc::emulated::PcKey;

struct Place {
  std::string_view code;
  PcKey key;
};

// KeyboardEvent.code names a key by its place on a US keyboard, as the PC does.
constexpr Place Places[] = {
    {"Escape", PcKey::Escape},
    {"Digit1", PcKey::Digit1},
    {"Digit2", PcKey::Digit2},
    {"Digit3", PcKey::Digit3},
    {"Digit4", PcKey::Digit4},
    {"Digit5", PcKey::Digit5},
    {"Digit6", PcKey::Digit6},
    {"Digit7", PcKey::Digit7},
    {"Digit8", PcKey::Digit8},
    {"Digit9", PcKey::Digit9},
    {"Digit0", PcKey::Digit0},
    {"Minus", PcKey::Minus},
    {"Equal", PcKey::Equals},
    {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},
    {"KeyQ", PcKey::Q},
    {"KeyW", PcKey::W},
    {"KeyE", PcKey::E},
    {"KeyR", PcKey::R},
    {"KeyT", PcKey::T},
    {"KeyY", PcKey::Y},
    {"KeyU", PcKey::U},
    {"KeyI", PcKey::I},
    {"KeyO", PcKey::O},
    {"KeyP", PcKey::P},
    {"BracketLeft", PcKey::LeftBracket},
    {"BracketRight", PcKey::RightBracket},
    {"Enter", PcKey::Enter},
    {"KeyA", PcKey::A},
    {"KeyS", PcKey::S},
    {"KeyD", PcKey::D},
    {"KeyF", PcKey::F},
    {"KeyG", PcKey::G},
    {"KeyH", PcKey::H},
    {"KeyJ", PcKey::J},
    {"KeyK", PcKey::K},
    {"KeyL", PcKey::L},
    {"Semicolon", PcKey::Semicolon},
    {"Quote", PcKey::Quote},
    {"Backquote", PcKey::Backquote},
    {"Backslash", PcKey::Backslash},
    {"KeyZ", PcKey::Z},
    {"KeyX", PcKey::X},
    {"KeyC", PcKey::C},
    {"KeyV", PcKey::V},
    {"KeyB", PcKey::B},
    {"KeyN", PcKey::N},
    {"KeyM", PcKey::M},
    {"Comma", PcKey::Comma},
    {"Period", PcKey::Period},
    {"Slash", PcKey::Slash},
    {"Space", PcKey::Space},
    {"F1", PcKey::F1},
    {"F2", PcKey::F2},
    {"F3", PcKey::F3},
    {"F4", PcKey::F4},
    {"F5", PcKey::F5},
    {"F6", PcKey::F6},
    {"F7", PcKey::F7},
    {"F8", PcKey::F8},
    {"F9", PcKey::F9},
    {"F10", PcKey::F10},
    {"F11", PcKey::F11},
    {"F12", PcKey::F12},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"Home", PcKey::Home},
    {"End", PcKey::End},
    {"PageUp", PcKey::PageUp},
    {"PageDown", PcKey::PageDown},
    {"ArrowUp", PcKey::Up},
    {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"NumpadEnter", PcKey::KeypadEnter},
    {"NumpadDivide", PcKey::KeypadSlash},
};

// A combination the browser keeps; `anyShift` matches with and without Shift.
struct BrowserKey {
  std::string_view code;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool anyShift = false;
  bool anyModifiers = false;
};

constexpr BrowserKey BrowserKeys[] = {
    // Reload, the address bar, full screen, developer tools: with any modifiers.
    {.code = "F5", .anyModifiers = true},
    {.code = "F6", .anyModifiers = true},
    {.code = "F11", .anyModifiers = true},
    {.code = "F12", .anyModifiers = true},
    {.code = "KeyR", .ctrl = true, .anyShift = true},
    // Zoom: Ctrl+- and Ctrl+= (Ctrl++ is Ctrl+Shift+=), Ctrl+0.
    {.code = "Minus", .ctrl = true, .anyShift = true},
    {.code = "Equal", .ctrl = true, .anyShift = true},
    {.code = "Digit0", .ctrl = true},
    // Find, the address bar, printing.
    {.code = "KeyF", .ctrl = true},
    {.code = "KeyG", .ctrl = true, .anyShift = true},
    {.code = "F3", .anyShift = true},
    {.code = "KeyL", .ctrl = true},
    {.code = "KeyD", .alt = true},
    {.code = "KeyP", .ctrl = true},
    // Back and forward.
    {.code = "ArrowLeft", .alt = true},
    {.code = "ArrowRight", .alt = true},
    // Developer tools and the page's source.
    {.code = "KeyI", .ctrl = true, .shift = true},
    {.code = "KeyJ", .ctrl = true, .shift = true},
    {.code = "KeyC", .ctrl = true, .shift = true},
    {.code = "KeyK", .ctrl = true, .shift = true},
    {.code = "KeyU", .ctrl = true},
    // Tabs and windows.
    {.code = "KeyT", .ctrl = true, .anyShift = true},
    {.code = "KeyW", .ctrl = true, .anyShift = true},
    {.code = "KeyN", .ctrl = true, .anyShift = true},
    {.code = "Tab", .ctrl = true, .anyShift = true},
    {.code = "PageUp", .ctrl = true},
    {.code = "PageDown", .ctrl = true},
    // Moving the focus between the page's controls.
    {.code = "Tab", .anyShift = true},
};

bool IsPrintable(std::uint8_t character) {
  return character >= 0x20 && character <= 0x7E;
}

}  // namespace

std::optional<std::uint16_t> BiosKeyWord(const PageKey& key) {
  for (const Place& place : Places) {
    if (key.code != place.code) continue;
    const auto word =
        pc::emulated::KeyWord(place.key, {.shift = key.shift, .ctrl = key.ctrl, .alt = key.alt});
    if (!word || key.ctrl || key.alt || !IsPrintable(pc::LowByte(*word))) return word;
    // A key that types a character types the page's, as a keyboard driver for the page's layout
    // would: one printable ASCII character, else nothing (no code page 437 byte here).
    if (key.key.size() != 1 || !IsPrintable(static_cast<std::uint8_t>(key.key[0]))) {
      return std::nullopt;
    }
    return pc::Word(pc::HighByte(*word), static_cast<std::uint8_t>(key.key[0]));
  }
  return std::nullopt;
}

bool BrowserKeeps(const PageKey& key) {
  for (const BrowserKey& kept : BrowserKeys) {
    if (key.code != kept.code) continue;
    if (kept.anyModifiers) return true;
    if (key.ctrl == kept.ctrl && key.alt == kept.alt &&
        (kept.anyShift || key.shift == kept.shift)) {
      return true;
    }
  }
  return false;
}

PcInput PcInputFor(const PageKey& key) {
  if (BrowserKeeps(key)) return {};
  // The PC keyboard sends Break for Pause with Ctrl held; browsers name it Pause or "Cancel".
  if (key.ctrl && (key.code == "Pause" || key.code == "ScrollLock")) {
    return {.kind = PcInput::Kind::CtrlBreak};
  }
  const auto word = BiosKeyWord(key);
  if (!word) return {};
  return {.kind = PcInput::Kind::Key, .word = *word};
}

}  // namespace player::web
