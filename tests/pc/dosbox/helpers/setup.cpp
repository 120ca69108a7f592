// SETUP.COM <file>: puts the display and keyboard in the state a scenario starts from, carrying
// out the start record in <file> (start_record.h) in order, then, if any key or Ctrl-Break is to
// come at a tick, stays resident on the timer tick (interrupt 1Ch) to deliver it as the keyboard
// BIOS would.
#include <cstdint>

#include "dos_helper.h"
#include "start_record.h"

extern "C" char __stack_top[];  // the end of the program in memory, from the linker script

namespace {

struct Delivery {
  std::uint16_t tick;
  bool ctrlBreak;
  std::uint16_t key;
};

constexpr int MaxDeliveries = 16;
Delivery Deliveries[MaxDeliveries];
int DeliveryCount = 0;
std::uint16_t Ticks = 0;

void Video(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t dx = 0) {
  pc::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.dx = dx;
  pc::CallVideoBios(r);
}

// As the keyboard interrupt stores a key: at the tail, unless the buffer is full.
void StoreKey(std::uint16_t key) {
  using namespace helper;
  const std::uint16_t tail = ReadWord(BiosData, KeyboardTail);
  std::uint16_t next = static_cast<std::uint16_t>(tail + 2);
  if (next == ReadWord(BiosData, KeyboardBufferEndPointer))
    next = ReadWord(BiosData, KeyboardBufferStartPointer);
  if (next == ReadWord(BiosData, KeyboardHead)) return;
  WriteWord(BiosData, tail, key);
  WriteWord(BiosData, KeyboardTail, next);
}

// As the keyboard interrupt handles Ctrl-Break: buffer flushed, interrupt 1Bh, key 0000h stored.
void PressCtrlBreak() {
  using namespace helper;
  const std::uint16_t start = ReadWord(BiosData, KeyboardBufferStartPointer);
  WriteWord(BiosData, KeyboardHead, start);
  WriteWord(BiosData, KeyboardTail, start);
  pc::WriteMemory(BiosData, BreakFlag, 0x80);
  asm volatile("int $0x1b" : : : "memory");
  StoreKey(0x0000);
}

void OnTimerTick() {
  ++Ticks;
  for (int i = 0; i < DeliveryCount; ++i) {
    if (Deliveries[i].tick != Ticks) continue;
    if (Deliveries[i].ctrlBreak) {
      PressCtrlBreak();
    } else {
      StoreKey(Deliveries[i].key);
    }
  }
}

[[noreturn]] void Fail() {
  constexpr char Message[] = "SETUP: no start record, or a bad one\r\n$";
  pc::Registers r;
  r.ax = pc::Word(0x09, 0);
  r.ds = pc::dos::ProgramSegment();
  r.dx = helper::Offset(Message);
  pc::CallDos(r);
  helper::Exit(1);
}

void TypeKeyNow(std::uint16_t key) {
  pc::Registers r;
  r.ax = pc::Word(0x05, 0);
  r.cx = key;
  pc::CallKeyboardBios(r);
}

void SetRows(std::uint16_t rows) {
  if (rows == 43) {
    Video(0x1201, 0x0030);  // 350 scan lines at the next mode set
    pc::Registers mode;
    mode.ax = pc::Word(0x0F, 0);
    pc::CallVideoBios(mode);
    Video(pc::Word(0x00, pc::LowByte(mode.ax)));
  }
  Video(0x1112, 0x0000);  // 8x8 font: 50 rows on 400 scan lines, 43 on 350
}

void SetAttributeUnderCursor(std::uint8_t attribute) {
  pc::Registers cursor;
  cursor.ax = pc::Word(0x03, 0);
  pc::CallVideoBios(cursor);
  const std::uint16_t columns = pc::ReadMemory(helper::BiosData, 0x4A);
  const auto offset = static_cast<std::uint16_t>(
      2 * (pc::HighByte(cursor.dx) * columns + pc::LowByte(cursor.dx)) + 1);
  pc::WriteMemory(0xB800, offset, attribute);
}

void StayResident() {
  const pc::FarPointer entry = pc::InterruptEntry(OnTimerTick);
  pc::Registers r;
  r.ax = pc::Word(0x25, 0x1C);
  r.ds = entry.segment;
  r.dx = entry.offset;
  pc::CallDos(r);
  r = {};
  r.ax = pc::Word(0x31, 0);
  r.dx = static_cast<std::uint16_t>((helper::Offset(__stack_top) + 15) / 16);
  pc::CallDos(r);
}

}  // namespace

start_record::Entry Entries[start_record::MaxEntries];

extern "C" [[noreturn]] void SetupMain() {
  using namespace start_record;
  const helper::CommandTail tail = helper::ReadCommandTail();
  char name[128];
  const char* at = tail.text;
  if (helper::TakeWord(at, name) == 0) Fail();
  const std::uint16_t handle = helper::OpenFile(name);
  if (handle == 0) Fail();
  const int read = helper::ReadInto(handle, Entries, sizeof Entries);
  helper::CloseFile(handle);
  if (read <= 0 || read % EntryBytes != 0) Fail();
  for (const Entry* e = Entries; e != Entries + read / EntryBytes && e->command != End; ++e) {
    if (e->tick != 0) {
      if ((e->command != Key && e->command != CtrlBreak) || DeliveryCount == MaxDeliveries) Fail();
      Deliveries[DeliveryCount++] = {e->tick, e->command == CtrlBreak, e->value};
      continue;
    }
    switch (e->command) {
      case Mode:
        Video(pc::Word(0x00, static_cast<std::uint8_t>(e->value)));
        break;
      case Rows:
        SetRows(e->value);
        break;
      case Cursor:
        Video(pc::Word(0x02, 0), 0, e->value);
        break;
      case Attribute:
        SetAttributeUnderCursor(static_cast<std::uint8_t>(e->value));
        break;
      case Key:
        TypeKeyNow(e->value);
        break;
      case CtrlBreak:
        PressCtrlBreak();
        break;
      default:
        Fail();
    }
  }
  if (DeliveryCount > 0) StayResident();
  helper::Exit(0);
}
