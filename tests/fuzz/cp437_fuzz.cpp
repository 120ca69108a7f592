// Code page 437 and Unicode both ways: every character's code point maps back to it, a code point
// that maps to a character is that character's, and the UTF-8 written decodes to the code point.
#include <fuzzer/FuzzedDataProvider.h>

#include <optional>

#include "fuzz_check.h"
#include "player/terminal/cp437.h"

using namespace player::terminal;

namespace {

// Strict UTF-8 of one code point: the shortest form, nothing left over.
std::optional<char32_t> DecodeOne(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
  if (text.size() != length || (length == 4 && lead >> 3 != 30)) return std::nullopt;
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if (next >> 6 != 2) return std::nullopt;
    value = value << 6 | (next & 0x3F);
  }
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < Smallest[length]) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  while (provider.remaining_bytes() > 0) {
    const auto character = provider.ConsumeIntegral<std::uint8_t>();
    const char32_t glyph = Cp437ToUnicode(character);
    // 00h and 20h share the blank, which comes back as 20h.
    const std::uint8_t back = character == 0 ? ' ' : character;
    fuzz::Check(UnicodeToCp437(glyph) == back, "a character does not come back");
    std::string utf8;
    AppendUtf8(utf8, glyph);
    fuzz::Check(Cp437Utf8(character) == utf8, "the stored UTF-8 of a character differs");
    fuzz::Check(DecodeOne(utf8) == glyph, "a character's UTF-8 does not decode to it");

    // Any Unicode scalar value.
    auto code = provider.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF);
    if (code >= 0xD800 && code < 0xE000) code -= 0x800;
    if (const auto shown = UnicodeToCp437(code)) {
      fuzz::Check(Cp437ToUnicode(*shown) == code, "a code point maps to another's character");
    }
    std::string encoded;
    AppendUtf8(encoded, code);
    fuzz::Check(DecodeOne(encoded) == code, "UTF-8 that does not decode to its code point");
  }
  return 0;
}
