// The PC as the program sees it: I/O ports, software interrupts, memory at a segment and offset,
// pauses by counting. The program reaches the hardware through nothing else, so the same code runs
// on a real PC under DOS and on the emulated PC of the host build.
#pragma once

#include <cstdint>

namespace pc {

// Register values passed to and returned from a software interrupt.
struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t ds = 0;
  std::uint16_t es = 0;
  std::uint16_t flags = 0;  // as the interrupt returned them
  friend bool operator==(const Registers&, const Registers&) = default;
};

constexpr std::uint16_t ZeroFlag = 0x0040;

constexpr std::uint16_t Word(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint16_t>(high << 8 | low);
}
constexpr std::uint8_t HighByte(std::uint16_t word) {
  return static_cast<std::uint8_t>(word >> 8);
}
constexpr std::uint8_t LowByte(std::uint16_t word) {
  return static_cast<std::uint8_t>(word);
}

struct FarPointer {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;
};

constexpr bool operator==(FarPointer a, FarPointer b) {
  return a.offset == b.offset && a.segment == b.segment;
}

void WritePort(std::uint16_t port, std::uint8_t value);

// The VGA's colour registers (the DAC): a register's number goes to DacWriteIndexPort, then its
// red, green and blue to DacDataPort, six bits each; DacReadIndexPort starts a read the same way.
constexpr std::uint16_t DacReadIndexPort = 0x3C7;
constexpr std::uint16_t DacWriteIndexPort = 0x3C8;
constexpr std::uint16_t DacDataPort = 0x3C9;

// The DAC register each text colour 0-15 is shown in: the attribute controller's palette as the
// BIOS sets it for the 16-colour text modes, the CGA colours placed among the 64 EGA ones.
inline constexpr std::uint8_t DefaultAttributePalette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                             56, 57, 58, 59, 60, 61, 62, 63};

void CallVideoBios(Registers& registers);     // interrupt 10h
void CallKeyboardBios(Registers& registers);  // interrupt 16h
void CallDos(Registers& registers);           // interrupt 21h; function 4Ch never returns

std::uint8_t ReadMemory(std::uint16_t segment, std::uint16_t offset);
void WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
// One forward block copy, byte after byte in ascending address order.
void CopyToMemory(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* source,
                  std::uint16_t count);

// Busy counting from 1 up to `last`, in a 16-bit or a 32-bit integer. Nothing else happens, so how
// long it takes depends on the processor alone.
void Count16(std::uint16_t last);
void Count32(std::uint32_t last);

// The address under which `handler` can stand in the interrupt vector table. At interrupt time the
// platform calls it and returns from the interrupt. One handler per program.
FarPointer InterruptEntry(void (*handler)());

}  // namespace pc
