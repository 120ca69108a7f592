// Interrupt 21h: the vector table, direct console output and the end of the process.
#include "pc/emulated/machine.h"

namespace pc::emulated {

void Machine::Dos(Registers& r) {
  const std::uint8_t number = LowByte(r.ax);
  switch (HighByte(r.ax)) {
    case 0x06: {
      const char character = static_cast<char>(LowByte(r.dx));
      if (LowByte(r.dx) == 0xFF) {
        r.flags = static_cast<std::uint16_t>(r.flags | ZeroFlag);  // input: none waiting
        r.ax = Word(HighByte(r.ax), 0);
        break;
      }
      standardOutput_.push_back(character);
      if (outputSink_) outputSink_(character);
      r.ax = Word(HighByte(r.ax), LowByte(r.dx));
      break;
    }
    case 0x25:
      memory_.WriteWord(0, static_cast<std::uint16_t>(4 * number), r.dx);
      memory_.WriteWord(0, static_cast<std::uint16_t>(4 * number + 2), r.ds);
      break;
    case 0x35: {
      const FarPointer vector = InterruptVector(number);
      r.bx = vector.offset;
      r.es = vector.segment;
      break;
    }
    case 0x4C:
      throw ProcessEnded{number};
    default:
      NoteUnimplemented(0x21, r);
      break;
  }
}

}  // namespace pc::emulated
