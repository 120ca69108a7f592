// Busy counting in a register of the width asked for; the loop is asm, so the compiler can neither
// drop it nor count in a wider register.
#include "pc/pc.h"

namespace pc {

void Count16(std::uint16_t last) {
  if (last == 0) return;
  std::uint16_t count = 0;
  asm volatile("1:\n\tincw %0\n\tcmpw %1, %0\n\tjb 1b" : "+r"(count) : "r"(last) : "cc");
}

void Count32(std::uint32_t last) {
  if (last == 0) return;
  std::uint32_t count = 0;
  asm volatile("1:\n\tincl %0\n\tcmpl %1, %0\n\tjb 1b" : "+r"(count) : "r"(last) : "cc");
}

}  // namespace pc
