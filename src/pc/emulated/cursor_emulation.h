// The VGA BIOS's cursor emulation: a cursor shape given for 8-line cells, as programs written for
// the CGA give it, is moved to the cell the mode has before it goes to the CRTC. The BIOS data
// area (and interrupt 10h function 03h) keeps the shape as given. And whether the CRTC's
// registers show a cursor at all.
#pragma once

#include <cstdint>

namespace pc::emulated {

struct CursorRegisters {
  std::uint8_t start;  // CRTC register 0Ah: bit 5 hides the cursor
  std::uint8_t end;    // CRTC register 0Bh
};

// Whether a VGA shows a cursor from these registers: bit 5 of the start hides it, and a start
// line past the end line shows none.
constexpr bool CursorShown(CursorRegisters crtc) {
  return (crtc.start & 0x20) == 0 && (crtc.start & 0x1F) <= (crtc.end & 0x1F);
}

// In a cell taller than 8 lines a shape whose lines are both 0-7 is moved: lines 4-7, the lower
// half, keep their distance from the cell's bottom as a VGA's mode set places 0607h (lines 13-14
// of a 16-line cell, 11-12 of a 14-line one); lines 0-3 stay. Other shapes, and a hidden one, go
// as they are.
CursorRegisters EmulateCursorShape(std::uint16_t shape, std::uint8_t cellHeight);

}  // namespace pc::emulated
