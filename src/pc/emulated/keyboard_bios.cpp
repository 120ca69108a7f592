// Interrupt 16h and the keyboard buffer it shares with the keyboard interrupt: 16 slots in the
// BIOS data area, one always free, so 15 keys.
#include "pc/emulated/machine.h"

namespace pc::emulated {

namespace {

using namespace bios_data;

std::uint16_t NextSlot(std::uint16_t slot) {
  slot = static_cast<std::uint16_t>(slot + 2);
  return slot == KeyboardBufferEnd ? KeyboardBufferStart : slot;
}

// The keys only the enhanced functions 10h and 11h give: scan codes past the old keyboard's.
bool EnhancedOnly(std::uint16_t key) {
  return HighByte(key) > 0x84;
}

// What the old functions make of a key they do give: the grey keys' E0h becomes 00h.
std::uint16_t AsOldKeyboardKey(std::uint16_t key) {
  return LowByte(key) == 0xE0 && HighByte(key) != 0 ? Word(HighByte(key), 0) : key;
}

}  // namespace

void Machine::DropEnhancedOnlyKeys() {
  for (;;) {
    const std::uint16_t head = memory_.ReadWord(Segment, KeyboardHead);
    if (head == memory_.ReadWord(Segment, KeyboardTail)) return;
    if (!EnhancedOnly(memory_.ReadWord(Segment, head))) return;
    memory_.WriteWord(Segment, KeyboardHead, NextSlot(head));
  }
}

bool Machine::TypeKey(std::uint16_t key) {
  TraceEvent event{TraceEvent::Kind::KeyArrived};
  event.key = key;
  Record(event);
  const std::uint16_t tail = memory_.ReadWord(Segment, KeyboardTail);
  const std::uint16_t next = NextSlot(tail);
  if (next == memory_.ReadWord(Segment, KeyboardHead)) return false;  // full: a BIOS beeps
  memory_.WriteWord(Segment, tail, key);
  memory_.WriteWord(Segment, KeyboardTail, next);
  return true;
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
  switch (HighByte(r.ax)) {
    case 0x00: {
      DropEnhancedOnlyKeys();
      while (memory_.ReadWord(Segment, KeyboardHead) == memory_.ReadWord(Segment, KeyboardTail)) {
        WaitForRefresh();
        DropEnhancedOnlyKeys();
      }
      const std::uint16_t head = memory_.ReadWord(Segment, KeyboardHead);
      r.ax = AsOldKeyboardKey(memory_.ReadWord(Segment, head));
      memory_.WriteWord(Segment, KeyboardHead, NextSlot(head));
      break;
    }
    case 0x01: {
      DropEnhancedOnlyKeys();
      const std::uint16_t head = memory_.ReadWord(Segment, KeyboardHead);
      if (head == memory_.ReadWord(Segment, KeyboardTail)) {
        r.flags = static_cast<std::uint16_t>(r.flags | ZeroFlag);
      } else {
        r.flags = static_cast<std::uint16_t>(r.flags & ~ZeroFlag);
        r.ax = AsOldKeyboardKey(memory_.ReadWord(Segment, head));
      }
      break;
    }
    case 0x05: {
      const std::uint16_t tail = memory_.ReadWord(Segment, KeyboardTail);
      const std::uint16_t next = NextSlot(tail);
      if (next == memory_.ReadWord(Segment, KeyboardHead)) {
        r.ax = Word(HighByte(r.ax), 1);
        break;
      }
      memory_.WriteWord(Segment, tail, r.cx);
      memory_.WriteWord(Segment, KeyboardTail, next);
      r.ax = Word(HighByte(r.ax), 0);
      break;
    }
    default:
      NoteUnimplemented(0x16, r);
      break;
  }
}

}  // namespace pc::emulated
