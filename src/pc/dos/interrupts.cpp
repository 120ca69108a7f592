// BIOS video, BIOS keyboard and DOS services through `int`.
#include "pc/dos/software_interrupt.h"
#include "pc/pc.h"

namespace pc {

void CallVideoBios(Registers& registers) {
  dos::CallInterrupt(0x10, registers);
}

void CallKeyboardBios(Registers& registers) {
  dos::CallInterrupt(0x16, registers);
}

void CallDos(Registers& registers) {
  dos::CallInterrupt(0x21, registers);
}

}  // namespace pc
