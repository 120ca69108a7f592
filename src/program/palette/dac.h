#pragma once

#include <cstdint>

namespace palette {

// Sets one DAC register: the index, then red, green and blue, each written unchanged.
void SetDacRegister(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace palette
