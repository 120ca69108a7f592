// The text colours' registers and colours at rest, written out here rather than read from the
// program's tables, so that a wrong value in them shows.
#pragma once

#include <cstdint>

namespace colours_at_rest {

// The DAC register of each text colour: the attribute controller's default palette.
constexpr std::uint8_t Register[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Red, green, blue of text colours 1-15 at rest (colour 0 is never written): in 1-7 a component
// is 40 where the colour's bit is set (0 blue, 1 green, 2 red) and 5 where it is clear, colour 6's
// green 20; in 8-15 the same bits with 60 and 20.
constexpr std::uint8_t AtRest[16][3] = {{0, 0, 0},    {5, 5, 40},   {5, 40, 5},   {5, 40, 40},
                                        {40, 5, 5},   {40, 5, 40},  {40, 20, 5},  {40, 40, 40},
                                        {20, 20, 20}, {20, 20, 60}, {20, 60, 20}, {20, 60, 60},
                                        {60, 20, 20}, {60, 20, 60}, {60, 60, 20}, {60, 60, 60}};

// The same rule, worked out: a check of the table above.
constexpr std::uint8_t ByRule(int colour, int component) {
  const int bit = 2 - component;  // red is bit 2, blue bit 0
  const bool set = (colour >> bit & 1) != 0;
  if (colour == 6 && component == 1) return 20;
  if (colour < 8) return set ? 40 : 5;
  return set ? 60 : 20;
}

constexpr bool TableFollowsTheRule() {
  for (int c = 1; c < 16; ++c) {
    for (int k = 0; k < 3; ++k) {
      if (AtRest[c][k] != ByRule(c, k)) return false;
    }
  }
  return true;
}
static_assert(TableFollowsTheRule());

}  // namespace colours_at_rest
