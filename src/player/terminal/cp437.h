// Code page 437, the PC's character set, as Unicode: every one of the 256 glyphs, the pictures of
// the control range among them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace player::terminal {

char32_t Cp437ToUnicode(std::uint8_t character);

// The code page 437 character that shows `codePoint`, if there is one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// The glyph of `character` encoded as UTF-8.
const std::string& Cp437Utf8(std::uint8_t character);

void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace player::terminal
