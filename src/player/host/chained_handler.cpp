#include "player/host/chained_handler.h"

namespace player {

bool InstallOver(int signal, void (*handler)(int), const sigset_t& mask,
                 struct sigaction& previous) {
  struct sigaction found {};
  sigaction(signal, nullptr, &found);
  if (found.sa_handler == SIG_IGN) return false;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, &previous);
  return true;
}

void HandOn(int signal, const struct sigaction& previous) {
  sigaction(signal, &previous, nullptr);
  raise(signal);
}

}  // namespace player
