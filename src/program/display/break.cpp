#include "program/display/break.h"

#include "program/display/console.h"
#include "program/display/console_state.h"
#include "program/display/exit.h"
#include "program/display/keyboard.h"
#include "pc/pc.h"

namespace display {

namespace {

void OnCtrlBreak() {
  PendingBreak = 1;
}

}  // namespace

void HookBreak() {
  SetInterruptVector(BreakInterrupt, pc::InterruptEntry(OnCtrlBreak));
}

void ActOnPendingBreak() {
  if (PendingBreak == 0) return;
  PendingBreak = 0;
  DropQueuedKeys();
  WriteLineIgnoringBreak("^C");
  ExitProgram(BreakExitStatus);
}

}  // namespace display
