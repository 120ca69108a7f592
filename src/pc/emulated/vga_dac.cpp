#include "pc/emulated/vga_dac.h"

#include "pc/emulated/attribute_controller.h"

namespace pc::emulated {

namespace {

// Bits 0-2 give the two-thirds component, bits 3-5 the one-third component: blue, green, red.
std::uint8_t EgaComponent(int index, int highBit, int lowBit) {
  return static_cast<std::uint8_t>(42 * (index >> highBit & 1) + 21 * (index >> lowBit & 1));
}

}  // namespace

void VgaDac::ResetIndices() {
  writeIndex_ = 0;
  writeComponent_ = 0;
  readIndex_ = 0;
  readComponent_ = 0;
}

void VgaDac::LoadTextPalette() {
  for (int i = 0; i < 64; ++i) {
    registers_[i] = {EgaComponent(i, 2, 5), EgaComponent(i, 1, 4), EgaComponent(i, 0, 3)};
  }
  ResetIndices();
}

void VgaDac::LoadGraphicsPalette() {
  // The CGA colours as the attribute controller's default places them among the EGA ones.
  for (int i = 0; i < 16; ++i) {
    const int e = DefaultAttributePalette[i];
    registers_[i] = {EgaComponent(e, 2, 5), EgaComponent(e, 1, 4), EgaComponent(e, 0, 3)};
  }
  constexpr std::uint8_t Greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) registers_[16 + i] = {Greys[i], Greys[i], Greys[i]};
  // Five component levels per brightness and saturation, the hues going round the wheel from
  // blue through magenta, red, yellow, green and cyan in four steps each.
  constexpr std::uint8_t Levels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  int index = 32;
  for (const auto& level : Levels) {
    for (int hue = 0; hue < 24; ++hue) {
      const int step = hue % 4;
      const std::uint8_t rising = level[step];
      const std::uint8_t falling = level[4 - step];
      const std::uint8_t low = level[0];
      const std::uint8_t high = level[4];
      DacColour c;
      switch (hue / 4) {
        case 0:  // blue to magenta
          c = {rising, low, high};
          break;
        case 1:  // magenta to red
          c = {high, low, falling};
          break;
        case 2:  // red to yellow
          c = {high, rising, low};
          break;
        case 3:  // yellow to green
          c = {falling, high, low};
          break;
        case 4:  // green to cyan
          c = {low, high, rising};
          break;
        default:  // cyan to blue
          c = {low, falling, high};
          break;
      }
      registers_[index++] = c;
    }
  }
  for (; index < 256; ++index) registers_[index] = {};
  ResetIndices();
}

bool VgaDac::WritePort(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case DacWriteIndexPort:
      writeIndex_ = value;
      writeComponent_ = 0;
      return true;
    case DacReadIndexPort:
      readIndex_ = value;
      readComponent_ = 0;
      return true;
    case DacDataPort:
      // The hardware keeps only six bits of each component, and stores the colour after blue.
      pending_[writeComponent_++] = value & 0x3F;
      if (writeComponent_ == 3) {
        registers_[writeIndex_] = {pending_[0], pending_[1], pending_[2]};
        ++writeIndex_;
        writeComponent_ = 0;
      }
      return true;
    default:
      return false;
  }
}

std::uint8_t VgaDac::ReadDataPort() {
  const DacColour& colour = registers_[readIndex_];
  const std::uint8_t components[3] = {colour.red, colour.green, colour.blue};
  const std::uint8_t value = components[readComponent_++];
  if (readComponent_ == 3) {
    ++readIndex_;
    readComponent_ = 0;
  }
  return value;
}

}  // namespace pc::emulated
