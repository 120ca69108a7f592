#include "output_census.h"

namespace player::terminal {

namespace {

// The length of the escape sequence `in` starts with (ESC first).
std::size_t EscapeLength(std::string_view in) {
  if (in.size() < 2) return in.size();
  if (in[1] == '[') {
    std::size_t i = 2;
    while (i < in.size() && (in[i] < 0x40 || in[i] > 0x7E)) ++i;
    return i < in.size() ? i + 1 : in.size();
  }
  if (in[1] == ']') {
    if (in.size() > 2 && in[2] == 'P') return std::min<std::size_t>(in.size(), 10);  // ESC]Pnrrggbb
    if (in.size() > 2 && in[2] == 'R') return 3;
    for (std::size_t i = 2; i < in.size(); ++i) {
      if (in[i] == '\a') return i + 1;
      if (in[i] == '\x1b' && i + 1 < in.size() && in[i + 1] == '\\') return i + 2;
    }
    return in.size();
  }
  return 2;
}

}  // namespace

OutputCensus Census(std::string_view output) {
  OutputCensus census;
  while (!output.empty()) {
    const auto byte = static_cast<unsigned char>(output[0]);
    if (byte == 0x1B) {
      const std::size_t length = EscapeLength(output);
      const std::string_view sequence = output.substr(0, length);
      const bool reset = sequence == "\x1b[0m" || sequence == "\x1b[m";
      if (sequence.starts_with("\x1b[") && sequence.back() == 'm' && !reset) {
        ++census.colourSequences;
      }
      if (sequence.starts_with("\x1b]4;") || sequence.starts_with("\x1b]P")) {
        ++census.paletteSequences;
      }
      if (sequence == "\x1b[?2026h") ++census.updates;
      output.remove_prefix(length);
      continue;
    }
    // A glyph is one UTF-8 lead byte and its continuation bytes; control characters are none.
    if (byte >= 0x20 && (byte & 0xC0) != 0x80 && byte != 0x7F) ++census.glyphs;
    output.remove_prefix(1);
  }
  return census;
}

}  // namespace player::terminal
