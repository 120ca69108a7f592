// A software interrupt from real mode with the registers of pc::Registers, in
// software_interrupt.cpp.
#pragma once

#include <cstdint>

#include "pc/pc.h"

extern "C" __attribute__((regparm(2))) void dos_software_interrupt(pc::Registers* registers,
                                                                   std::uint32_t number);

namespace pc::dos {

// Interrupts 10h, 16h and 21h only.
inline void CallInterrupt(std::uint8_t number, Registers& registers) {
  dos_software_interrupt(&registers, number);
}

// The segment the program was loaded in: CS = DS = ES = SS for a .COM.
inline std::uint16_t ProgramSegment() {
  std::uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

}  // namespace pc::dos
