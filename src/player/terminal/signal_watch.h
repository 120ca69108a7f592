// The signals a terminal player answers. SIGINT and SIGTERM are the Ctrl-Break key; SIGWINCH,
// SIGHUP, SIGTSTP and SIGCONT are noted for the player's next step; a crash (SIGSEGV, SIGABRT, ...)
// or any other signal that would end the process first gives the terminal back, then goes on to
// the handler found at start or the default action.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string>

namespace player::terminal {

struct SignalEvents {
  int breaks = 0;
  bool resized = false;
  bool hungUp = false;
  bool stopRequested = false;
  bool continued = false;
};

// Only one may exist at a time: a process has one handler per signal, and the handlers keep what
// they need (the terminal's descriptor and modes, the counts) in process-wide variables.
class SignalWatch {
 public:
  // `farewell` is written to `fd` and `modes` set on it when a crash ends the process. A signal
  // that was ignored when the process started stays ignored.
  SignalWatch(int fd, const termios& modes, const std::string& farewell);
  ~SignalWatch();  // the handlers found at start come back
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // What a crash writes from now on.
  void SetFarewell(const std::string& farewell);
  // The terminal answers requests: a crash then asks for its status after the farewell and reads
  // what it sends until the reply (or a moment) has come, so that no reply to a request still on
  // the way is left for the shell.
  void SetAnswersRequests(bool answers);

  // Whether a signal that ends the run (a break or a hang-up) came and was not taken yet.
  static bool EndPending();

  // What arrived since the last call.
  SignalEvents Take();

  // Ends the process by `signal` with its default action, as if it had never been caught.
  [[noreturn]] static void DieBy(int signal);
};

}  // namespace player::terminal
