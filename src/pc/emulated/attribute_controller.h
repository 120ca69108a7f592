// The VGA's attribute controller as the BIOS sets it for the 16-colour text modes, which nothing
// reprograms: text colour c is shown in DAC register pc::DefaultAttributePalette[c].
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace pc::emulated {

// The DAC register that shows text colour `colour` (0-15; the higher bits are not the colour's).
constexpr std::uint8_t ColourRegister(std::uint8_t colour) {
  return DefaultAttributePalette[colour & 15];
}

}  // namespace pc::emulated
