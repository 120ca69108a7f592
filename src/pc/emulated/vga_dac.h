// The VGA's colour registers: 256 of 6-bit red, green, blue, written and read through the ports
// pc.h names, the index moving on by itself after each blue.
#pragma once

#include <array>
#include <cstdint>

#include "pc/pc.h"

namespace pc::emulated {

struct DacColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const DacColour&, const DacColour&) = default;
};

class VgaDac {
 public:
  VgaDac() { LoadTextPalette(); }

  // What the BIOS loads on a mode set. The text modes: the 64 EGA colours in registers 0-63, the
  // rest as they were.
  void LoadTextPalette();
  // The 256-colour mode: the 16 CGA colours, a grey ramp, 216 hues in three brightnesses and
  // three saturations, then black.
  void LoadGraphicsPalette();

  // Returns false for a port that is not the DAC's.
  bool WritePort(std::uint16_t port, std::uint8_t value);
  std::uint8_t ReadDataPort();

  const DacColour& Register(std::uint8_t index) const { return registers_[index]; }
  void SetRegister(std::uint8_t index, DacColour colour) { registers_[index] = colour; }
  const std::array<DacColour, 256>& Registers() const { return registers_; }

 private:
  void ResetIndices();

  std::array<DacColour, 256> registers_{};
  std::uint8_t writeIndex_ = 0;
  std::uint8_t writeComponent_ = 0;
  std::uint8_t pending_[3] = {};
  std::uint8_t readIndex_ = 0;
  std::uint8_t readComponent_ = 0;
};

}  // namespace pc::emulated
