#include "display/emulated/vga_dac.h"

namespace pc::emulated {

namespace {

// Bits 0-2 give the two-thirds component, bits 3-5 the one-third component: blue, green, red.
std::uint8_t EgaComponent(int index, int highBit, int lowBit) {
  return static_cast<std::uint8_t>(42 * (index >> highBit & 1) + 21 * (index >> lowBit & 1));
}

}  // namespace

void VgaDac::LoadDefaultPalette() {
  for (int i = 0; i < 256; ++i) {
    registers_[i] =
        i < 64 ? DacColour{EgaComponent(i, 2, 5), EgaComponent(i, 1, 4), EgaComponent(i, 0, 3)}
               : DacColour{};
  }
  writeIndex_ = 0;
  writeComponent_ = 0;
  readIndex_ = 0;
  readComponent_ = 0;
}

bool VgaDac::WritePort(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case WriteIndexPort:
      writeIndex_ = value;
      writeComponent_ = 0;
      return true;
    case ReadIndexPort:
      readIndex_ = value;
      readComponent_ = 0;
      return true;
    case DataPort:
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
