#include "player/host/removed_on_signal.h"

#include <unistd.h>

#include <atomic>
#include <iterator>

#include "player/host/chained_handler.h"

namespace player::host {

namespace {

constexpr int EndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};

// A handler reads these at any moment, so each is one lock-free word.
std::atomic<const char*> registered[4];
static_assert(std::atomic<const char*>::is_always_lock_free);
int registrations = 0;

struct sigaction previous[std::size(EndingSignals)];
bool installed[std::size(EndingSignals)];

void OnEndingSignal(int signal) {
  // Only async-signal-safe calls here: unlink, HandOn.
  for (auto& slot : registered) {
    if (const char* path = slot.load()) unlink(path);
  }
  for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
    if (EndingSignals[i] == signal) HandOn(signal, previous[i]);
  }
}

sigset_t Ending() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : EndingSignals) sigaddset(&ending, signal);
  return ending;
}

void Install() {
  const sigset_t held = Ending();
  for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
    installed[i] = InstallOver(EndingSignals[i], OnEndingSignal, held, previous[i]);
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
  const sigset_t held = Ending();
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

}  // namespace player::host
