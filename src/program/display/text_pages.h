// Where the PC keeps its text screens: the colour adapter's at B800h, the monochrome one's at
// B000h, each cell a character and its attribute.
#pragma once

#include <cstdint>

namespace display {

constexpr std::uint16_t ColourTextSegment = 0xB800;
constexpr std::uint16_t MonochromeTextSegment = 0xB000;

}  // namespace display
