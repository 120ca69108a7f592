// The colour data of the fades and the glow, and the key that ends the glow.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace palette {

// One DAC colour: 6-bit red, green and blue.
struct Rgb6 {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

constexpr bool operator==(Rgb6 a, Rgb6 b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// One colour per text colour 0-15.
struct TextPalette {
  Rgb6 colour[16];
};

// The DAC register in which each text colour is shown. Nothing reprograms the attribute
// controller, so the map is the PC's default.
inline constexpr const auto& PaletteMap = pc::DefaultAttributePalette;

// The colours at rest: where the fade-in ends and the fade-out starts. One row per text colour,
// its number after it.
constexpr TextPalette TargetPalette = {{
    {5, 5, 0},     // 0
    {5, 5, 40},    // 1
    {5, 40, 5},    // 2
    {5, 40, 40},   // 3
    {40, 5, 5},    // 4
    {40, 5, 40},   // 5
    {40, 20, 5},   // 6
    {40, 40, 40},  // 7
    {20, 20, 20},  // 8
    {20, 20, 60},  // 9
    {20, 60, 20},  // 10
    {20, 60, 60},  // 11
    {60, 20, 20},  // 12
    {60, 20, 60},  // 13
    {60, 60, 20},  // 14
    {60, 60, 60},  // 15
}};

// The glow's own copy; it moves the blue of colour 1 and the red of colour 8 and is never reset.
extern constinit TextPalette GlowPalette;

constexpr std::uint8_t StopKey = 27;  // ESC

}  // namespace palette
