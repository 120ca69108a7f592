#include "player/terminal/key_decoder.h"

#include <optional>

#include "pc/emulated/pc_keyboard.h"
#include "player/terminal/cp437.h"

namespace player::terminal {

namespace {

using pc::emulated::KeyTyping;
using pc::emulated::KeyWord;
using pc::emulated::Modifiers;
using pc::emulated::PcKey;
using Key = std::optional<std::uint16_t>;

// A printable ASCII character as the US keyboard types it, with more modifiers held.
Key Typing(std::uint8_t byte, Modifiers modifiers = {}) {
  const auto typed = KeyTyping(static_cast<char>(byte));
  if (!typed) return std::nullopt;
  modifiers.shift = modifiers.shift || typed->shift;
  return KeyWord(typed->key, modifiers);
}

constexpr Modifiers Ctrl{.ctrl = true};

Key ControlKey(std::uint8_t byte) {
  switch (byte) {
    case 0x00:
      return KeyWord(PcKey::Digit2, Ctrl);
    case 0x08:
    case 0x7F:
      return KeyWord(PcKey::Backspace);
    case 0x09:
      return KeyWord(PcKey::Tab);
    case 0x0A:
      return KeyWord(PcKey::Enter, Ctrl);
    case 0x0D:
      return KeyWord(PcKey::Enter);
    case 0x1C:
      return CtrlBreakKey;
    case 0x1D:
      return KeyWord(PcKey::RightBracket, Ctrl);
    case 0x1E:
      return KeyWord(PcKey::Digit6, Ctrl);
    case 0x1F:
      return KeyWord(PcKey::Minus, Ctrl);
    default:
      // Ctrl with a letter; nothing else is a control character.
      return byte >= 0x01 && byte <= 0x1A ? Typing(static_cast<std::uint8_t>('a' + byte - 1), Ctrl)
                                          : Key{};
  }
}

Key AltKey(std::uint8_t byte) {
  return Typing(byte, {.alt = true});
}

// Modifiers as terminals send them: the parameter minus 1 holds Shift 1, Alt 2, Ctrl 4.
Modifiers SentModifiers(int bits) {
  return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0};
}

Key FunctionKey(int index, Modifiers modifiers) {
  return KeyWord(static_cast<PcKey>(static_cast<int>(PcKey::F1) + index), modifiers);
}

// The key of a cursor or function key sequence ending in `final`, as CSI or SS3 send it.
Key LetterKey(char final, Modifiers modifiers) {
  switch (final) {
    case 'A':
      return KeyWord(PcKey::Up, modifiers);
    case 'B':
      return KeyWord(PcKey::Down, modifiers);
    case 'C':
      return KeyWord(PcKey::Right, modifiers);
    case 'D':
      return KeyWord(PcKey::Left, modifiers);
    case 'H':
      return KeyWord(PcKey::Home, modifiers);
    case 'F':
      return KeyWord(PcKey::End, modifiers);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(final - 'P', modifiers);
    default:
      return std::nullopt;
  }
}

Key TildeKey(int number, Modifiers modifiers) {
  switch (number) {
    case 1:
    case 7:
      return KeyWord(PcKey::Home, modifiers);
    case 2:
      return KeyWord(PcKey::Insert, modifiers);
    case 3:
      return KeyWord(PcKey::Delete, modifiers);
    case 4:
    case 8:
      return KeyWord(PcKey::End, modifiers);
    case 5:
      return KeyWord(PcKey::PageUp, modifiers);
    case 6:
      return KeyWord(PcKey::PageDown, modifiers);
    default:
      break;
  }
  constexpr int Numbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int i = 0; i < 12; ++i) {
    if (Numbers[i] == number) return FunctionKey(i, modifiers);
  }
  return std::nullopt;
}

struct Parsed {
  std::size_t consumed = 0;  // 0: incomplete, wait for more
  Key key;
  bool cutOff = false;  // an escape sequence left unfinished by the wait
};

Parsed ParseCsi(std::string_view in, bool timedOut) {
  // ESC [ parameters intermediates final
  if (in.size() >= 3 && in[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A-E
    if (in.size() < 4) return {timedOut ? in.size() : 0, std::nullopt, timedOut};
    if (in[3] >= 'A' && in[3] <= 'E') return {4, FunctionKey(in[3] - 'A', {})};
    return {4, std::nullopt};
  }
  std::size_t i = 2;
  while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) ++i;
  const std::size_t parametersEnd = i;
  while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F) ++i;
  if (i == in.size()) {
    if (!timedOut) return {0, std::nullopt};
    if (in.size() == 2) return {2, AltKey('[')};
    return {in.size(), std::nullopt, true};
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
  const Modifiers modifiers = SentModifiers(numbers[1] > 1 ? numbers[1] - 1 : 0);
  if (final == '~') return {i + 1, TildeKey(numbers[0], modifiers)};
  if (final == 'Z') return {i + 1, KeyWord(PcKey::Tab, {.shift = true})};
  return {i + 1, LetterKey(final, modifiers)};
}

// DCS, OSC, SOS, PM, APC: a string up to ST (ESC \) or, as many send it, BEL. A terminal sends
// its introducer and body in one write, so they arrive in one read, and a body begins with a
// printable character; ESC and the introducer with no body after them are a key typed with Alt.
Parsed ParseString(std::string_view in, bool timedOut) {
  if (in.size() == 2 || in[2] < 0x20 || in[2] > 0x7E) {
    return {2, AltKey(static_cast<std::uint8_t>(in[1]))};
  }
  for (std::size_t i = 2; i < in.size(); ++i) {
    if (in[i] == '\a') return {i + 1, std::nullopt};
    if (in[i] == 0x1B) {
      if (i + 1 == in.size()) break;
      if (in[i + 1] == '\\') return {i + 2, std::nullopt};
      return {i, std::nullopt};  // a new sequence began: this one was broken off
    }
  }
  return {timedOut ? in.size() : 0, std::nullopt, timedOut};
}

Parsed ParseEscape(std::string_view in, bool timedOut) {
  if (in.size() == 1) return {timedOut ? 1u : 0u, timedOut ? KeyWord(PcKey::Escape) : Key()};
  const auto next = static_cast<std::uint8_t>(in[1]);
  switch (next) {
    case '[':
      return ParseCsi(in, timedOut);
    case 'O':
      if (in.size() == 2) return {timedOut ? 2u : 0u, timedOut ? AltKey('O') : Key()};
      if (in[2] == 'M') return {3, KeyWord(PcKey::KeypadEnter)};
      return {3, LetterKey(in[2], {})};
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
  if (next < 0x20 || next >= 0x7F) return {1, KeyWord(PcKey::Escape)};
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
  return {length, pc::Word(0, *character)};
}

Parsed ParseOne(std::string_view in, bool timedOut) {
  const auto byte = static_cast<std::uint8_t>(in[0]);
  if (byte == 0x1B) return ParseEscape(in, timedOut);
  if (byte < 0x20 || byte == 0x7F) return {1, ControlKey(byte)};
  if (byte < 0x7F) return {1, Typing(byte)};
  return ParseUtf8(in, timedOut);
}

// Whether a read starting with `bytes` can be the rest of the sequence `cutOff`: for a CSI more
// parameters or its final byte, for a string anything but a new escape sequence.
bool Continues(std::string_view cutOff, std::string_view bytes) {
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (cutOff[1] == '[') return first >= 0x20 && first <= 0x7E;
  return first != 0x1B || (bytes.size() > 1 && bytes[1] == '\\');
}

}  // namespace

void KeyDecoder::Decode(bool timedOut, std::vector<std::uint16_t>& keys) {
  std::size_t start = 0;
  while (start < pending_.size()) {
    const Parsed parsed = ParseOne(std::string_view(pending_).substr(start), timedOut);
    if (parsed.consumed == 0) break;
    if (parsed.key) keys.push_back(*parsed.key);
    if (parsed.cutOff) {
      cutOff_ = pending_.substr(start);
      cutOffAt_ = pendingSince_;
    }
    start += parsed.consumed;
  }
  pending_.erase(0, start);
}

void KeyDecoder::Feed(std::string_view bytes, double now, std::vector<std::uint16_t>& keys) {
  if (bytes.empty()) return;
  if (!cutOff_.empty() && now - cutOffAt_ <= UnfinishedSequenceSeconds &&
      Continues(cutOff_, bytes)) {
    pending_.insert(0, cutOff_);
  }
  cutOff_.clear();
  pending_.append(bytes);
  pendingSince_ = now;
  Decode(false, keys);
}

void KeyDecoder::Expire(double now, std::vector<std::uint16_t>& keys) {
  if (pending_.empty() || now - pendingSince_ < EscapeTimeoutSeconds) return;
  Decode(true, keys);
}

}  // namespace player::terminal
