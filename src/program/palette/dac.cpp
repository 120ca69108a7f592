#include "program/palette/dac.h"

#include "pc/pc.h"

namespace palette {

void SetDacRegister(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pc::WritePort(pc::DacWriteIndexPort, index);
  pc::WritePort(pc::DacDataPort, red);
  pc::WritePort(pc::DacDataPort, green);
  pc::WritePort(pc::DacDataPort, blue);
}

}  // namespace palette
