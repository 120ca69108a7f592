// READBACK.COM <file>: writes what the display and keyboard hold now, for the test to compare,
// as a state record (state_record.h): the BIOS data area, interrupt 10h function 03h's CX and DX,
// function 0Fh's AX and BX, the interrupt 1Bh vector from DOS function 35h, the DAC registers
// read through ports 3C7h and 3C9h, B800:0000 onwards, and the CRTC's cursor start and end.
#include <cstddef>
#include <cstdint>

#include "dos_helper.h"
#include "state_record.h"

namespace {

using namespace state_record;

struct [[gnu::packed]] State {
  char magic[4];
  std::uint16_t length;
  std::uint8_t biosData[BiosDataBytes];
  std::uint16_t cursorShape, cursorPosition;
  std::uint16_t modeAx, modeBx;
  std::uint16_t breakOffset, breakSegment;
  std::uint8_t dac[DacBytes];
  std::uint8_t text[TextBytes];
  std::uint8_t cursorStartRegister, cursorEndRegister;
};

static_assert(offsetof(State, length) == LengthAt && offsetof(State, biosData) == BiosDataAt &&
              offsetof(State, cursorShape) == CursorAt && offsetof(State, modeAx) == ModeAt &&
              offsetof(State, breakOffset) == BreakVectorAt && offsetof(State, dac) == DacAt &&
              offsetof(State, text) == TextAt && offsetof(State, cursorStartRegister) == CrtcAt &&
              sizeof(State) == Bytes);

State Saved;

}  // namespace

extern "C" [[noreturn]] void ReadbackMain() {
  const helper::CommandTail tail = helper::ReadCommandTail();
  State& s = Saved;
  for (int i = 0; i < 4; ++i) s.magic[i] = Magic[i];
  s.length = Bytes;
  for (std::uint16_t i = 0; i < BiosDataBytes; ++i) {
    s.biosData[i] = pc::ReadMemory(helper::BiosData, i);
  }

  pc::Registers r;
  r.ax = pc::Word(0x03, 0);
  pc::CallVideoBios(r);
  s.cursorShape = r.cx;
  s.cursorPosition = r.dx;
  r = {};
  r.ax = pc::Word(0x0F, 0);
  pc::CallVideoBios(r);
  s.modeAx = r.ax;
  s.modeBx = r.bx;
  r = {};
  r.ax = pc::Word(0x35, 0x1B);
  pc::CallDos(r);
  s.breakOffset = r.bx;
  s.breakSegment = r.es;

  pc::WritePort(0x3C7, 0);
  for (std::uint16_t i = 0; i < DacBytes; ++i) s.dac[i] = helper::ReadPort(0x3C9);
  for (std::uint16_t i = 0; i < TextBytes; ++i) s.text[i] = pc::ReadMemory(0xB800, i);
  const std::uint16_t crtc = helper::ReadWord(helper::BiosData, 0x63);
  pc::WritePort(crtc, 0x0A);
  s.cursorStartRegister = helper::ReadPort(static_cast<std::uint16_t>(crtc + 1));
  pc::WritePort(crtc, 0x0B);
  s.cursorEndRegister = helper::ReadPort(static_cast<std::uint16_t>(crtc + 1));

  char name[128];
  const char* at = tail.text;
  const int length = helper::TakeWord(at, name);
  helper::Exit(length > 0 && helper::WriteFile(name, &s, sizeof s) ? 0 : 1);
}
