// Port writes, and memory outside the program's segment reached through FS and ES.
#include "pc/pc.h"

namespace pc {

void WritePort(std::uint16_t port, std::uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

// FS is left to these routines: the compiled code never uses it.
std::uint8_t ReadMemory(std::uint16_t segment, std::uint16_t offset) {
  std::uint8_t value;
  asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "b"(offset)
               : "memory");
  return value;
}

void WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)"
               :
               : "r"(segment), "b"(offset), "q"(value)
               : "memory");
}

void CopyToMemory(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* source,
                  std::uint16_t count) {
  // The source is in the program's segment (DS); the destination is ES:DI.
  auto si = static_cast<std::uint16_t>(reinterpret_cast<__UINTPTR_TYPE__>(source));
  asm volatile(
      "pushw %%es\n\t"
      "movw %3, %%es\n\t"
      "cld\n\t"
      "rep movsb\n\t"
      "popw %%es"
      : "+S"(si), "+D"(offset), "+c"(count)
      : "r"(segment)
      : "memory");
}

}  // namespace pc
