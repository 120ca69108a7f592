// The far address of the interrupt stub (interrupt_stub.cpp), which calls the one handler.
#include "pc/dos/software_interrupt.h"
#include "pc/pc.h"

extern "C" {
// Read by the stub alone, which the compiler does not see (gcc's link-time optimisation needs
// telling so; clang keeps what is `used`).
#if __has_attribute(externally_visible)
__attribute__((used, externally_visible))
#else
__attribute__((used))
#endif
void (*dos_interrupt_handler)();
void dos_interrupt_stub();
}

namespace pc {

FarPointer InterruptEntry(void (*handler)()) {
  dos_interrupt_handler = handler;
  return {static_cast<std::uint16_t>(reinterpret_cast<__UINTPTR_TYPE__>(&dos_interrupt_stub)),
          dos::ProgramSegment()};
}

}  // namespace pc
