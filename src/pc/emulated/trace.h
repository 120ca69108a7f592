// What the program did to the machine, in order, with the emulated time of each step.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/pc.h"

namespace pc::emulated {

struct TraceEvent {
  enum class Kind : std::uint8_t {
    PortWrite,   // port, value
    Interrupt,   // interrupt, registers as passed in
    MemoryCopy,  // segment, offset, count
    Pause,       // width (16 or 32), count
    KeyArrived,  // key (as typed on the keyboard)
    CtrlBreak,   // delivered by the keyboard
  };
  Kind kind;
  std::uint64_t cycle = 0;
  std::uint16_t port = 0;
  std::uint8_t value = 0;
  std::uint8_t interrupt = 0;
  Registers registers{};
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::uint32_t count = 0;
  std::uint8_t width = 0;
  std::uint16_t key = 0;
  friend bool operator==(const TraceEvent&, const TraceEvent&) = default;
};

using Trace = std::vector<TraceEvent>;

}  // namespace pc::emulated
