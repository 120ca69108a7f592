// The video modes the emulated adapter offers, as the BIOS sets them up.
#pragma once

#include <cstdint>

namespace pc::emulated {

struct VideoModeInfo {
  std::uint8_t number;
  bool text;
  std::uint8_t columns;
  std::uint8_t rows;
  std::uint16_t segment;
  std::uint16_t pageBytes;
  std::uint8_t characterHeight;
  std::uint16_t cursorShape;  // what a mode set leaves: start line high, end line low
  std::uint16_t pixelWidth;   // graphics modes only
  std::uint16_t pixelHeight;
};

// Whether the mode is the monochrome adapter's: its text page at B000h, its CRTC at 3B4h, its
// attributes meaning bright, underline and reverse instead of colours.
constexpr bool IsMonochrome(const VideoModeInfo& mode) {
  return mode.segment == 0xB000;
}

// Null for a mode this adapter does not have.
const VideoModeInfo* FindVideoMode(std::uint8_t number);

constexpr std::uint8_t GraphicsMode320x200 = 0x13;

}  // namespace pc::emulated
