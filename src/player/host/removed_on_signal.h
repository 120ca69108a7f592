// Temporary files that a signal ending the process removes first, so that an interrupted capture
// leaves nothing beside its target. Every signal whose default action ends the process is covered,
// but for the faults a bug raises in the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS), which go straight to their report; SIGKILL and SIGSTOP cannot be caught.
#pragma once

#include <signal.h>

namespace player::host {

// Holds those signals back while it lives: a file created under it is registered before one of
// them can remove nothing and end the process.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Registers `name` in the folder open as `folder`; both must stay valid until ForgetOnSignal.
// Returns the handle to forget it by (-1 when too many are registered at once). The first
// registration installs the handlers, the last one gone puts back those found; a signal ignored
// stays ignored. Naming the file by its folder's descriptor removes the right one even after the
// folder was renamed.
int RemoveOnSignal(int folder, const char* name);
void ForgetOnSignal(int handle);

}  // namespace player::host
