#include "program/palette/dac.h"

#include "pc/pc.h"

namespace palette {

namespace {
constexpr std::uint16_t DacWriteIndexPort = 0x3C8;
constexpr std::uint16_t DacDataPort = 0x3C9;
}  // namespace

void SetDacRegister(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pc::WritePort(DacWriteIndexPort, index);
  pc::WritePort(DacDataPort, red);
  pc::WritePort(DacDataPort, green);
  pc::WritePort(DacDataPort, blue);
}

}  // namespace palette
