// SETUP.COM: puts the display and keyboard in the state a scenario starts from, then, if any key
// or Ctrl-Break is to come later, stays resident on the timer tick (interrupt 1Ch) to deliver it
// as the keyboard BIOS would. Arguments, in the order they are carried out:
//   M<hex>        video mode (interrupt 10h function 00h)
//   R<dec>        43 or 50 text rows (8x8 font; 43 rows with 350 scan lines)
//   C<hex4>       cursor position, row in the high byte (interrupt 10h function 02h)
//   A<hex>        attribute of the cell under the cursor
//   K<hex4>       a key stored now (interrupt 16h function 05h)
//   B             Ctrl-Break now
//   T<dec>K<hex4> a key stored at that timer tick after start-up
//   T<dec>B       Ctrl-Break at that timer tick
#include <cstdint>

#include "dos_helper.h"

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

struct Parser {
  const char* at;

  std::uint16_t Number(int base) {
    std::uint16_t value = 0;
    for (;;) {
      const char c = *at;
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (base == 16 && c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else if (base == 16 && c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else {
        return value;
      }
      value = static_cast<std::uint16_t>(value * base + digit);
      ++at;
    }
  }
};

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
  if (next == ReadWord(BiosData, KeyboardBufferEnd)) next = ReadWord(BiosData, KeyboardBufferStart);
  if (next == ReadWord(BiosData, KeyboardHead)) return;
  WriteWord(BiosData, tail, key);
  WriteWord(BiosData, KeyboardTail, next);
}

// As the keyboard interrupt handles Ctrl-Break: buffer flushed, interrupt 1Bh, key 0000h stored.
void PressCtrlBreak() {
  using namespace helper;
  const std::uint16_t start = ReadWord(BiosData, KeyboardBufferStart);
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
  constexpr char Message[] = "SETUP: bad argument\r\n$";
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

extern "C" [[noreturn]] void SetupMain() {
  const helper::CommandTail tail = helper::ReadCommandTail();
  Parser p{tail.text};
  while (*p.at != 0) {
    const char command = *p.at++;
    switch (command) {
      case ' ':
        break;
      case 'M':
        Video(pc::Word(0x00, static_cast<std::uint8_t>(p.Number(16))));
        break;
      case 'R':
        SetRows(p.Number(10));
        break;
      case 'C':
        Video(pc::Word(0x02, 0), 0, p.Number(16));
        break;
      case 'A':
        SetAttributeUnderCursor(static_cast<std::uint8_t>(p.Number(16)));
        break;
      case 'K':
        TypeKeyNow(p.Number(16));
        break;
      case 'B':
        PressCtrlBreak();
        break;
      case 'T': {
        if (DeliveryCount == MaxDeliveries) Fail();
        Delivery& d = Deliveries[DeliveryCount++];
        d.tick = p.Number(10);
        const char what = *p.at++;
        if (what == 'B') {
          d.ctrlBreak = true;
        } else if (what == 'K') {
          d.key = p.Number(16);
        } else {
          Fail();
        }
        break;
      }
      default:
        Fail();
    }
  }
  if (DeliveryCount > 0) StayResident();
  helper::Exit(0);
}
