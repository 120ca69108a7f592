// The VGA's colour registers: 256 of 6-bit red, green, blue, written through 3C8h/3C9h and read
// through 3C7h/3C9h, the index moving on by itself after each blue.
#pragma once

#include <array>
#include <cstdint>

namespace pc::emulated {

struct DacColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const DacColour&, const DacColour&) = default;
};

class VgaDac {
 public:
  static constexpr std::uint16_t ReadIndexPort = 0x3C7;
  static constexpr std::uint16_t WriteIndexPort = 0x3C8;
  static constexpr std::uint16_t DataPort = 0x3C9;

  VgaDac() { LoadDefaultPalette(); }

  // The 64 EGA colours in registers 0-63, black above: what the BIOS loads for the text modes.
  void LoadDefaultPalette();

  // Returns false for a port that is not the DAC's.
  bool WritePort(std::uint16_t port, std::uint8_t value);
  std::uint8_t ReadDataPort();

  const DacColour& Register(std::uint8_t index) const { return registers_[index]; }
  void SetRegister(std::uint8_t index, DacColour colour) { registers_[index] = colour; }
  const std::array<DacColour, 256>& Registers() const { return registers_; }

 private:
  std::array<DacColour, 256> registers_{};
  std::uint8_t writeIndex_ = 0;
  std::uint8_t writeComponent_ = 0;
  std::uint8_t pending_[3] = {};
  std::uint8_t readIndex_ = 0;
  std::uint8_t readComponent_ = 0;
};

}  // namespace pc::emulated
