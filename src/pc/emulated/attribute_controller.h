// The VGA's attribute controller as the BIOS sets it for the 16-colour text modes, which nothing
// reprograms: text colour c is shown in DAC register 0-5, 20, 7, 56-63, the CGA colours placed
// among the 64 EGA ones.
#pragma once

#include <cstdint>

namespace pc::emulated {

inline constexpr std::uint8_t DefaultAttributeMap[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                         56, 57, 58, 59, 60, 61, 62, 63};

// The DAC register that shows text colour `colour` (0-15; the higher bits are not the colour's).
constexpr std::uint8_t ColourRegister(std::uint8_t colour) {
  return DefaultAttributeMap[colour & 15];
}

}  // namespace pc::emulated
