#include "program/display/keyboard.h"

#include "program/display/break.h"
#include "program/display/console_state.h"
#include "pc/pc.h"

namespace display {

namespace {

bool BiosKeyWaiting() {
  pc::Registers r;
  r.ax = pc::Word(0x01, 0);
  pc::CallKeyboardBios(r);
  return (r.flags & pc::ZeroFlag) == 0;
}

std::uint16_t BiosReadKey() {
  pc::Registers r;
  r.ax = pc::Word(0x00, 0);
  pc::CallKeyboardBios(r);
  return r.ax;
}

}  // namespace

bool KeyReady() {
  return Console.pendingScanCode != 0 || BiosKeyWaiting();
}

std::uint8_t ReadKeyCode() {
  std::uint8_t code;
  if (Console.pendingScanCode != 0) {
    code = Console.pendingScanCode;
    Console.pendingScanCode = 0;
  } else {
    const std::uint16_t key = BiosReadKey();
    code = pc::LowByte(key);
    if (key == 0) {
      code = 3;
    } else if (code == 0) {
      Console.pendingScanCode = pc::HighByte(key);
    }
  }
  ActOnPendingBreak();
  return code;
}

void DropQueuedKeys() {
  Console.pendingScanCode = 0;
  while (BiosKeyWaiting()) BiosReadKey();
}

}  // namespace display
