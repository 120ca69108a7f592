#include "display/break.h"

#include "display/console.h"
#include "display/console_state.h"
#include "display/exit.h"
#include "display/keyboard.h"
#include "display/pc.h"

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
  WriteLineQuietly("^C");
  ExitProgram(BreakExitStatus);
}

}  // namespace display
