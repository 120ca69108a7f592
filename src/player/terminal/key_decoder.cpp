#include "player/terminal/key_decoder.h"

#include <array>
#include <optional>

#include "player/terminal/cp437.h"

namespace player::terminal {

namespace {

using Key = std::optional<std::uint16_t>;

constexpr std::uint16_t Word(std::uint8_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

// Scan codes of the printable characters on a US keyboard, shifted or not.
struct PrintableScanCodes {
  std::array<std::uint8_t, 128> scan{};
  constexpr PrintableScanCodes() {
    struct Row {
      const char* plain;
      const char* shifted;
      std::uint8_t first;
    };
    constexpr Row Rows[] = {
        {"1234567890-=", "!@#$%^&*()_+", 0x02},  {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
        {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E}, {"\\", "|", 0x2B},
        {"zxcvbnm,./", "ZXCVBNM<>?", 0x2C},      {" ", " ", 0x39}};
    for (const Row& row : Rows) {
      for (int i = 0; row.plain[i] != 0; ++i) {
        scan[static_cast<unsigned char>(row.plain[i])] = static_cast<std::uint8_t>(row.first + i);
        scan[static_cast<unsigned char>(row.shifted[i])] = static_cast<std::uint8_t>(row.first + i);
      }
    }
  }
};
constexpr PrintableScanCodes Printable;

Key ControlKey(std::uint8_t byte) {
  switch (byte) {
    case 0x00:
      return Word(0x03, 0x00);  // Ctrl-2
    case 0x08:
    case 0x7F:
      return bios_key::Backspace;
    case 0x09:
      return bios_key::Tab;
    case 0x0A:
      return Word(0x1C, 0x0A);  // Ctrl-Enter
    case 0x0D:
      return bios_key::Enter;
    case 0x1C:
      return Word(0x2B, 0x1C);
    case 0x1D:
      return Word(0x1B, 0x1D);
    case 0x1E:
      return Word(0x07, 0x1E);
    case 0x1F:
      return Word(0x0C, 0x1F);
    default:
      break;
  }
  if (byte >= 0x01 && byte <= 0x1A) return Word(Printable.scan['a' + byte - 1], byte);
  return std::nullopt;
}

Key AltKey(std::uint8_t byte) {
  if (byte >= '1' && byte <= '9') return Word(static_cast<std::uint8_t>(0x78 + byte - '1'), 0);
  if (byte == '0') return Word(0x81, 0);
  if (byte == '-') return Word(0x82, 0);
  if (byte == '=') return Word(0x83, 0);
  if (byte == ' ') return Word(0x39, ' ');
  if (byte < 0x80 && Printable.scan[byte] != 0) return Word(Printable.scan[byte], 0);
  return std::nullopt;
}

// Modifier bits as terminals send them (parameter minus 1).
constexpr int Shift = 1, Alt = 2, Ctrl = 4;

struct ExtendedKey {
  std::uint8_t plain, shift, ctrl, alt;  // scan codes; 0: the BIOS has none
};

constexpr ExtendedKey FunctionKeys[12] = {
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C}};

constexpr ExtendedKey UpKey = {0x48, 0x48, 0x8D, 0x98}, DownKey = {0x50, 0x50, 0x91, 0xA0},
                      LeftKey = {0x4B, 0x4B, 0x73, 0x9B}, RightKey = {0x4D, 0x4D, 0x74, 0x9D},
                      HomeKey = {0x47, 0x47, 0x77, 0x97}, EndKey = {0x4F, 0x4F, 0x75, 0x9F},
                      PageUpKey = {0x49, 0x49, 0x84, 0x99}, PageDownKey = {0x51, 0x51, 0x76, 0xA1},
                      InsertKey = {0x52, 0x52, 0x92, 0xA2}, DeleteKey = {0x53, 0x53, 0x93, 0xA3};

Key Extended(const ExtendedKey& key, int modifiers) {
  std::uint8_t scan = key.plain;
  if (modifiers & Alt) {
    scan = key.alt;
  } else if (modifiers & Ctrl) {
    scan = key.ctrl;
  } else if (modifiers & Shift) {
    scan = key.shift;
  }
  if (scan == 0) return std::nullopt;
  return Word(scan, 0);
}

// The key of a cursor or function key sequence ending in `final`, as CSI or SS3 send it.
Key LetterKey(char final, int modifiers) {
  switch (final) {
    case 'A':
      return Extended(UpKey, modifiers);
    case 'B':
      return Extended(DownKey, modifiers);
    case 'C':
      return Extended(RightKey, modifiers);
    case 'D':
      return Extended(LeftKey, modifiers);
    case 'H':
      return Extended(HomeKey, modifiers);
    case 'F':
      return Extended(EndKey, modifiers);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Extended(FunctionKeys[final - 'P'], modifiers);
    default:
      return std::nullopt;
  }
}

Key TildeKey(int number, int modifiers) {
  switch (number) {
    case 1:
    case 7:
      return Extended(HomeKey, modifiers);
    case 2:
      return Extended(InsertKey, modifiers);
    case 3:
      return Extended(DeleteKey, modifiers);
    case 4:
    case 8:
      return Extended(EndKey, modifiers);
    case 5:
      return Extended(PageUpKey, modifiers);
    case 6:
      return Extended(PageDownKey, modifiers);
    default:
      break;
  }
  constexpr int Numbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int i = 0; i < 12; ++i) {
    if (Numbers[i] == number) return Extended(FunctionKeys[i], modifiers);
  }
  return std::nullopt;
}

struct Parsed {
  std::size_t consumed = 0;  // 0: incomplete, wait for more
  Key key;
};

Parsed ParseCsi(std::string_view in, bool timedOut) {
  // ESC [ parameters intermediates final
  if (in.size() >= 3 && in[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A-E
    if (in.size() < 4) return {timedOut ? in.size() : 0, std::nullopt};
    if (in[3] >= 'A' && in[3] <= 'E') return {4, Extended(FunctionKeys[in[3] - 'A'], 0)};
    return {4, std::nullopt};
  }
  std::size_t i = 2;
  while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) ++i;
  const std::size_t parametersEnd = i;
  while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F) ++i;
  if (i == in.size()) {
    if (!timedOut) return {0, std::nullopt};
    if (in.size() == 2) return {2, AltKey('[')};
    return {in.size(), std::nullopt};
  }
  const char final = in[i];
  if (final < 0x40 || final > 0x7E) return {i, std::nullopt};  // broken off: drop what came
  const std::string_view parameters = in.substr(2, parametersEnd - 2);
  if (parametersEnd != i) return {i + 1, std::nullopt};  // intermediates: nothing of ours
  if (!parameters.empty() && parameters[0] >= 0x3C) return {i + 1, std::nullopt};  // replies
  int numbers[2] = {0, 0};
  int count = 0;
  for (char c : parameters) {
    if (c == ';' || c == ':') {
      if (++count >= 2) break;
    } else if (c >= '0' && c <= '9' && numbers[count] < 1000) {
      numbers[count] = numbers[count] * 10 + (c - '0');
    }
  }
  const int modifiers = numbers[1] > 1 ? numbers[1] - 1 : 0;
  if (final == '~') return {i + 1, TildeKey(numbers[0], modifiers)};
  if (final == 'Z') return {i + 1, bios_key::ShiftTab};
  return {i + 1, LetterKey(final, modifiers)};
}

// DCS, OSC, SOS, PM, APC: a string up to ST (ESC \) or, as many send it, BEL.
Parsed ParseString(std::string_view in, bool timedOut) {
  for (std::size_t i = 2; i < in.size(); ++i) {
    if (in[i] == '\a') return {i + 1, std::nullopt};
    if (in[i] == 0x1B) {
      if (i + 1 == in.size()) break;
      if (in[i + 1] == '\\') return {i + 2, std::nullopt};
      return {i, std::nullopt};  // a new sequence began: this one was broken off
    }
  }
  return {timedOut ? in.size() : 0, std::nullopt};
}

Parsed ParseEscape(std::string_view in, bool timedOut) {
  if (in.size() == 1) return {timedOut ? 1u : 0u, timedOut ? Key(bios_key::Escape) : Key()};
  const auto next = static_cast<std::uint8_t>(in[1]);
  switch (next) {
    case '[':
      return ParseCsi(in, timedOut);
    case 'O':
      if (in.size() == 2) return {timedOut ? 2u : 0u, timedOut ? AltKey('O') : Key()};
      if (in[2] == 'M') return {3, bios_key::Enter};
      return {3, LetterKey(in[2], 0)};
    case 'P':
    case ']':
    case 'X':
    case '^':
    case '_':
      return ParseString(in, timedOut);
    default:
      break;
  }
  // ESC before anything that is not a printable character is the ESC key on its own.
  if (next < 0x20 || next >= 0x7F) return {1, bios_key::Escape};
  return {2, AltKey(next)};
}

Parsed ParseUtf8(std::string_view in, bool timedOut) {
  const auto lead = static_cast<std::uint8_t>(in[0]);
  std::size_t length = 0;
  char32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return {1, std::nullopt};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == in.size()) return {timedOut ? in.size() : 0, std::nullopt};
    const auto byte = static_cast<std::uint8_t>(in[i]);
    if ((byte & 0xC0) != 0x80) return {i, std::nullopt};
    codePoint = codePoint << 6 | (byte & 0x3F);
  }
  constexpr char32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < Smallest[length]) return {length, std::nullopt};
  // Typed with Alt and the keypad on a PC: the character, no scan code.
  const auto character = UnicodeToCp437(codePoint);
  if (!character) return {length, std::nullopt};
  return {length, Word(0, *character)};
}

Parsed ParseOne(std::string_view in, bool timedOut) {
  const auto byte = static_cast<std::uint8_t>(in[0]);
  if (byte == 0x1B) return ParseEscape(in, timedOut);
  if (byte < 0x20 || byte == 0x7F) return {1, ControlKey(byte)};
  if (byte < 0x7F) return {1, Word(Printable.scan[byte], byte)};
  return ParseUtf8(in, timedOut);
}

}  // namespace

void KeyDecoder::Decode(bool timedOut, std::vector<std::uint16_t>& keys) {
  std::size_t start = 0;
  while (start < pending_.size()) {
    const Parsed parsed = ParseOne(std::string_view(pending_).substr(start), timedOut);
    if (parsed.consumed == 0) break;
    if (parsed.key) keys.push_back(*parsed.key);
    start += parsed.consumed;
  }
  pending_.erase(0, start);
}

void KeyDecoder::Feed(std::string_view bytes, double now, std::vector<std::uint16_t>& keys) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  pendingSince_ = now;
  Decode(false, keys);
}

void KeyDecoder::Expire(double now, std::vector<std::uint16_t>& keys) {
  if (pending_.empty() || now - pendingSince_ < EscapeTimeoutSeconds) return;
  Decode(true, keys);
}

}  // namespace player::terminal
