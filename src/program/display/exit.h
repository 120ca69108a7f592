// How the program ends: every exit takes the same steps.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace display {

constexpr std::uint8_t BreakInterrupt = 0x1B;
constexpr std::uint8_t BreakExitStatus = 255;

// Saves the one vector the program takes over, Ctrl-Break's (interrupt 1Bh), so that every exit
// can put it back.
void SaveBreakVector();

void SetInterruptVector(std::uint8_t interrupt, pc::FarPointer handler);

[[noreturn]] void ExitProgram(std::uint8_t status);

// As ExitProgram, with `reportLine` written to standard output once the vector is back; a
// pending break turns the exit into a break exit without the report.
[[noreturn]] void ExitWithReport(std::uint8_t status, const char* reportLine);

}  // namespace display
