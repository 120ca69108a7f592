// A signal handler put over the one the process had, which it hands the signal on to: the
// terminal's signal watch and the capture's removal of its temporary file both end a process this
// way.
#pragma once

#include <signal.h>

namespace player {

// Installs `handler` for `signal` (restarting calls, `mask` held while it runs) and keeps the one
// found in `previous`. A signal the process ignores stays ignored: false, and nothing installed.
bool InstallOver(int signal, void (*handler)(int), const sigset_t& mask,
                 struct sigaction& previous);

// From inside the handler: `previous` back in place and the signal raised again, so that once the
// handler returns it reaches whoever handled it before (a sanitizer's report, say) or its default
// action. Async-signal-safe.
void HandOn(int signal, const struct sigaction& previous);

}  // namespace player
