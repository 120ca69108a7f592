// Counts what terminal output holds, read as a terminal reads it: the glyphs it puts on the screen
// and the sequences by kind. For tests and figures that look at what the frame writer sent.
#pragma once

#include <cstddef>
#include <string_view>

namespace player::terminal {

struct OutputCensus {
  std::size_t glyphs = 0;            // characters drawn (UTF-8 sequences outside escapes)
  std::size_t colourSequences = 0;   // SGR (CSI ... m) but a plain reset
  std::size_t paletteSequences = 0;  // OSC 4 ; and the console's ESC ] P
  std::size_t updates = 0;           // synchronized updates begun: CSI ? 2026 h
};

OutputCensus Census(std::string_view output);

}  // namespace player::terminal
