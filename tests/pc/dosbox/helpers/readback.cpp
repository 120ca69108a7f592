// READBACK.COM <file>: writes what the display and keyboard hold now, for the test to compare:
//   "RB1" 0, the BIOS data area (0040:0000, 256 bytes), CX and DX of interrupt 10h function 03h,
//   AX and BX of function 0Fh, the interrupt 1Bh vector (offset, segment) from DOS function 35h,
//   the 256 DAC registers read through ports 3C7h and 3C9h (768 bytes), B800:0000-3FFF, and the
//   CRTC's cursor start and end registers (0Ah, 0Bh).
#include <cstdint>

#include "dos_helper.h"

namespace {

constexpr std::uint16_t TextBytes = 0x4000;

struct State {
  char magic[4];
  std::uint8_t biosData[256];
  std::uint16_t cursorShape, cursorPosition;
  std::uint16_t modeAx, modeBx;
  std::uint16_t breakOffset, breakSegment;
  std::uint8_t dac[768];
  std::uint8_t text[TextBytes];
  std::uint8_t cursorStartRegister, cursorEndRegister;
};

State Saved;

}  // namespace

extern "C" [[noreturn]] void ReadbackMain() {
  const helper::CommandTail tail = helper::ReadCommandTail();
  State& s = Saved;
  s.magic[0] = 'R';
  s.magic[1] = 'B';
  s.magic[2] = '1';
  for (std::uint16_t i = 0; i < 256; ++i) s.biosData[i] = pc::ReadMemory(helper::BiosData, i);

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
  for (std::uint16_t i = 0; i < 768; ++i) s.dac[i] = helper::ReadPort(0x3C9);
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
