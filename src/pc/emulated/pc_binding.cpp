// pc.h on the emulated PC: every call goes to the machine bound at the time.
#include <cstdio>
#include <cstdlib>

#include "pc/emulated/current_machine.h"
#include "pc/pc.h"

namespace pc::emulated {

namespace {
Machine* current = nullptr;
}  // namespace

MachineBinding::MachineBinding(Machine& machine) : previous_(current) {
  current = &machine;
}
MachineBinding::~MachineBinding() {
  current = previous_;
}

Machine& CurrentMachine() {
  if (current == nullptr) {
    std::fputs("the program called the PC with no machine bound\n", stderr);
    std::abort();
  }
  return *current;
}

}  // namespace pc::emulated

namespace pc {

using emulated::CurrentMachine;

void WritePort(std::uint16_t port, std::uint8_t value) {
  CurrentMachine().WritePort(port, value);
}
void CallVideoBios(Registers& registers) {
  CurrentMachine().Interrupt(0x10, registers);
}
void CallKeyboardBios(Registers& registers) {
  CurrentMachine().Interrupt(0x16, registers);
}
void CallDos(Registers& registers) {
  CurrentMachine().Interrupt(0x21, registers);
}
std::uint8_t ReadMemory(std::uint16_t segment, std::uint16_t offset) {
  return CurrentMachine().ReadMemory(segment, offset);
}
void WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  CurrentMachine().WriteMemory(segment, offset, value);
}
void CopyToMemory(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* source,
                  std::uint16_t count) {
  CurrentMachine().CopyToMemory(segment, offset, source, count);
}
void Count16(std::uint16_t last) {
  CurrentMachine().Count(16, last);
}
void Count32(std::uint32_t last) {
  CurrentMachine().Count(32, last);
}
FarPointer InterruptEntry(void (*handler)()) {
  return CurrentMachine().InterruptEntry(handler);
}

}  // namespace pc
