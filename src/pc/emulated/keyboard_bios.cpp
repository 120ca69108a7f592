// Interrupt 16h and the keyboard buffer it shares with the keyboard interrupt: 16 slots in the
// BIOS data area, one always free, so 15 keys.
#include "pc/emulated/machine.h"
#include "pc/emulated/pc_keyboard.h"

namespace pc::emulated {

namespace {

using namespace bios_data;

std::uint16_t NextSlot(std::uint16_t slot) {
  slot = static_cast<std::uint16_t>(slot + 2);
  return slot == KeyboardBufferEnd ? KeyboardBufferStart : slot;
}

// Puts `key` at the buffer's tail; false when the buffer is full.
bool StoreKey(Memory& memory, std::uint16_t key) {
  const std::uint16_t tail = memory.ReadWord(Segment, KeyboardTail);
  const std::uint16_t next = NextSlot(tail);
  if (next == memory.ReadWord(Segment, KeyboardHead)) return false;
  memory.WriteWord(Segment, tail, key);
  memory.WriteWord(Segment, KeyboardTail, next);
  return true;
}

}  // namespace

void Machine::DropEnhancedOnlyKeys() {
  for (;;) {
    const std::uint16_t head = memory_.ReadWord(Segment, KeyboardHead);
    if (head == memory_.ReadWord(Segment, KeyboardTail)) return;
    if (OldFunctionWord(memory_.ReadWord(Segment, head))) return;
    memory_.WriteWord(Segment, KeyboardHead, NextSlot(head));
  }
}

bool Machine::TypeKey(std::uint16_t key) {
  TraceEvent event{TraceEvent::Kind::KeyArrived};
  event.key = key;
  Record(event);
  return StoreKey(memory_, key);  // full: a BIOS beeps
}

void Machine::PressCtrlBreak() {
  Record(TraceEvent{TraceEvent::Kind::CtrlBreak});
  memory_.WriteWord(Segment, KeyboardHead, KeyboardBufferStart);
  memory_.WriteWord(Segment, KeyboardTail, KeyboardBufferStart);
  memory_.Write(Segment, BreakFlag, 0x80);
  CallInterruptVector(0x1B);
  const bool tracing = tracing_;
  tracing_ = false;  // the 0000h is part of the break, not a key of its own
  TypeKey(0x0000);
  tracing_ = tracing;
}

std::vector<std::uint16_t> Machine::QueuedKeys() const {
  std::vector<std::uint16_t> keys;
  const std::uint16_t tail = memory_.ReadWord(Segment, KeyboardTail);
  for (std::uint16_t slot = memory_.ReadWord(Segment, KeyboardHead); slot != tail;
       slot = NextSlot(slot)) {
    keys.push_back(memory_.ReadWord(Segment, slot));
  }
  return keys;
}

void Machine::KeyboardBios(Registers& r) {
  const std::uint8_t function = HighByte(r.ax);
  const bool enhanced = function == 0x10 || function == 0x11;
  const auto asRead = [enhanced](std::uint16_t stored) {
    return enhanced ? EnhancedFunctionWord(stored) : *OldFunctionWord(stored);
  };
  switch (function) {
    case 0x00:
    case 0x10: {
      if (!enhanced) DropEnhancedOnlyKeys();
      while (memory_.ReadWord(Segment, KeyboardHead) == memory_.ReadWord(Segment, KeyboardTail)) {
        WaitForRefresh();
        if (!enhanced) DropEnhancedOnlyKeys();
      }
      const std::uint16_t head = memory_.ReadWord(Segment, KeyboardHead);
      r.ax = asRead(memory_.ReadWord(Segment, head));
      memory_.WriteWord(Segment, KeyboardHead, NextSlot(head));
      break;
    }
    case 0x01:
    case 0x11: {
      if (!enhanced) DropEnhancedOnlyKeys();
      const std::uint16_t head = memory_.ReadWord(Segment, KeyboardHead);
      if (head == memory_.ReadWord(Segment, KeyboardTail)) {
        r.flags = static_cast<std::uint16_t>(r.flags | ZeroFlag);
      } else {
        r.flags = static_cast<std::uint16_t>(r.flags & ~ZeroFlag);
        r.ax = asRead(memory_.ReadWord(Segment, head));
      }
      break;
    }
    case 0x05:  // AL 0 when stored, 1 when the buffer is full
      r.ax = Word(HighByte(r.ax), StoreKey(memory_, r.cx) ? 0 : 1);
      break;
    default:
      NoteUnimplemented(0x16, r);
      break;
  }
}

}  // namespace pc::emulated
