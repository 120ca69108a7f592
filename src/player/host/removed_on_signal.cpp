#include "player/host/removed_on_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <iterator>

#include "player/host/chained_handler.h"

namespace player::host {

namespace {

// Every signal whose default action ends the process, but for SIGKILL and SIGSTOP and the faults
// a bug raises; and the real-time signals, from SIGRTMIN on.
constexpr int FixedEndingSignals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGABRT, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM,
    SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
};

template <class Call>
void ForEachEndingSignal(Call call) {
  for (int signal : FixedEndingSignals) call(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) call(signal);
}

// A handler reads these at any moment, so each is one lock-free word: the name is set last and
// cleared first.
struct Registration {
  std::atomic<int> folder{-1};
  std::atomic<const char*> name{nullptr};
};
Registration registered[4];
static_assert(std::atomic<const char*>::is_always_lock_free &&
              std::atomic<int>::is_always_lock_free);
int registrations = 0;

struct sigaction previous[NSIG];
bool installed[NSIG];

void OnEndingSignal(int signal) {
  // Only async-signal-safe calls here: unlinkat, HandOn.
  for (auto& slot : registered) {
    if (const char* name = slot.name.load()) unlinkat(slot.folder.load(), name, 0);
  }
  HandOn(signal, previous[signal]);
}

sigset_t Ending() {
  sigset_t ending;
  sigemptyset(&ending);
  ForEachEndingSignal([&](int signal) { sigaddset(&ending, signal); });
  return ending;
}

void Install() {
  const sigset_t held = Ending();
  ForEachEndingSignal([&](int signal) {
    installed[signal] = InstallOver(signal, OnEndingSignal, held, previous[signal]);
  });
}

void Uninstall() {
  ForEachEndingSignal([](int signal) {
    if (installed[signal]) sigaction(signal, &previous[signal], nullptr);
    installed[signal] = false;
  });
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t held = Ending();
  sigprocmask(SIG_BLOCK, &held, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

int RemoveOnSignal(int folder, const char* name) {
  EndingSignalsHeld held;
  for (std::size_t i = 0; i < std::size(registered); ++i) {
    if (registered[i].name.load() != nullptr) continue;
    if (registrations++ == 0) Install();
    registered[i].folder.store(folder);
    registered[i].name.store(name);
    return static_cast<int>(i);
  }
  return -1;
}

void ForgetOnSignal(int handle) {
  if (handle < 0) return;
  EndingSignalsHeld held;
  registered[handle].name.store(nullptr);
  if (--registrations == 0) Uninstall();
}

}  // namespace player::host
