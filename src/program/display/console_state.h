// What the console services remember between calls.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "program/display/text_pages.h"

namespace display {

struct ConsoleState {
  std::uint8_t attribute = 0;
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  std::uint8_t lastRow = 24;
  std::uint8_t lastColumn = 79;
  std::uint16_t pageSegment = ColourTextSegment;
  std::uint8_t pendingScanCode = 0;  // second half of an extended key; 0 = none
  pc::FarPointer savedBreakVector = {};
};

extern constinit ConsoleState Console;

// Set at interrupt time by the Ctrl-Break hook.
extern constinit volatile std::uint8_t PendingBreak;

}  // namespace display
