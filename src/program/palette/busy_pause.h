// The only pause there is: a count that takes as long as the processor needs for it.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace palette {

constexpr std::uint16_t PauseCount = 30000;

// The fades count in 16 bits, the glow in 32; a 32-bit count is more work on a 16-bit machine.
inline void BusyPause16() {
  pc::Count16(PauseCount);
}
inline void BusyPause32() {
  pc::Count32(PauseCount);
}

}  // namespace palette
