// Temporary files that a signal ending the process (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ)
// removes first, so that an interrupted capture leaves nothing beside its target.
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

// Registers `path`, which must stay valid until ForgetOnSignal, and returns the handle to forget
// it by (-1 when too many are registered at once). The first registration installs the handlers,
// the last one gone puts back those found; a signal ignored stays ignored.
int RemoveOnSignal(const char* path);
void ForgetOnSignal(int handle);

}  // namespace player::host
