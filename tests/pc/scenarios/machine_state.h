// What a machine holds at the end of a run, in one form for DOSBox, QEMU and the emulated PC: the
// parts of the display and keyboard the intro changes, and the Ctrl-Break vector.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

#include "pc/emulated/attribute_controller.h"
#include "pc/emulated/machine.h"

namespace scenarios {

using pc::emulated::DacColour;

struct MachineState {
  std::uint8_t mode = 0;
  std::uint8_t columns = 0;
  std::uint8_t rows = 0;
  std::uint8_t cursorRow = 0;
  std::uint8_t cursorColumn = 0;
  std::uint16_t cursorShape = 0;         // as interrupt 10h function 03h reports it
  std::uint8_t cursorStartRegister = 0;  // CRTC 0Ah and 0Bh: the lines the cursor is shown on
  std::uint8_t cursorEndRegister = 0;
  pc::FarPointer breakVector;
  std::array<DacColour, 256> dac{};
  std::vector<std::uint8_t> colourText;  // B800:0000 onwards
  std::vector<std::uint16_t> queuedKeys;

  DacColour TextColour(int colour) const {
    return dac[pc::emulated::ColourRegister(static_cast<std::uint8_t>(colour))];
  }
  // Character and attribute bytes of the visible page, or of the picture's 4000 bytes if more.
  std::vector<std::uint8_t> PageBytes() const;
};

// A state record (state_record.h) as READBACK.COM or the runner wrote it; throws
// std::runtime_error for a file of another form.
MachineState ReadStateFile(const std::filesystem::path& file);

MachineState StateOf(const pc::emulated::Machine& machine);

}  // namespace scenarios

namespace pc::emulated {
std::ostream& operator<<(std::ostream& out, const DacColour& colour);
}  // namespace pc::emulated
