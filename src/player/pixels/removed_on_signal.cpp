#include "player/pixels/removed_on_signal.h"

#include <unistd.h>

#include <atomic>
#include <iterator>

namespace player::pixels {

namespace {

constexpr int EndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};

// A handler reads these at any moment, so each is one lock-free word.
std::atomic<const char*> registered[4];
static_assert(std::atomic<const char*>::is_always_lock_free);
int registrations = 0;

struct sigaction previous[std::size(EndingSignals)];
bool installed[std::size(EndingSignals)];

void OnEndingSignal(int signal) {
  // Only async-signal-safe calls here: unlink, sigaction, raise.
  for (auto& slot : registered) {
    if (const char* path = slot.load()) unlink(path);
  }
  // On to the handler found before, or the default action: raised again, the signal is
  // delivered once this handler returns.
  for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
    if (EndingSignals[i] == signal) sigaction(signal, &previous[i], nullptr);
  }
  raise(signal);
}

void Install() {
  for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
    struct sigaction found {};
    sigaction(EndingSignals[i], nullptr, &found);
    if (found.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : EndingSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    sigaction(EndingSignals[i], &action, &previous[i]);
    installed[i] = true;
  }
}

void Uninstall() {
  for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
    if (installed[i]) sigaction(EndingSignals[i], &previous[i], nullptr);
    installed[i] = false;
  }
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : EndingSignals) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

int RemoveOnSignal(const char* path) {
  EndingSignalsHeld held;
  for (std::size_t i = 0; i < std::size(registered); ++i) {
    if (registered[i].load() != nullptr) continue;
    if (registrations++ == 0) Install();
    registered[i].store(path);
    return static_cast<int>(i);
  }
  return -1;
}

void ForgetOnSignal(int handle) {
  if (handle < 0) return;
  EndingSignalsHeld held;
  registered[handle].store(nullptr);
  if (--registrations == 0) Uninstall();
}

}  // namespace player::pixels
