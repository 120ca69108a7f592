#include "player/terminal/signal_watch.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "player/host/chained_handler.h"
#include "player/terminal/link_requests.h"

namespace player::terminal {

namespace {

constexpr int NotedSignals[] = {SIGINT, SIGTERM, SIGWINCH, SIGHUP, SIGTSTP, SIGCONT};
// Every other signal whose default action ends the process.
constexpr int FatalSignals[] = {SIGQUIT, SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,  SIGABRT,
                                SIGTRAP, SIGSYS,  SIGPIPE,   SIGALRM, SIGUSR1, SIGUSR2,
                                SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
volatile sig_atomic_t breaks = 0;  // counted up by the handler only
sig_atomic_t breaksTaken = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t hungUp = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t continued = 0;

// What a crash needs to give the terminal back, set up before any handler can run.
int terminalFd = -1;
termios terminalModes{};
char farewellBytes[1024];  // the palette given back: 16 times OSC 104 and OSC 4
std::size_t farewellLength = 0;
volatile sig_atomic_t answersRequests = 0;
// How long a crash waits for the terminal's status reply.
constexpr int StatusReplyMilliseconds = 300;

int MillisecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int>((now.tv_sec - start.tv_sec) * 1000 +
                          (now.tv_nsec - start.tv_nsec) / 1'000'000);
}

// Reads (and drops) what the terminal sends until the status reply has come, or the wait is over.
// Only async-signal-safe calls.
void AwaitStatusReply(int fd) {
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  std::size_t matched = 0;
  for (;;) {
    const int left = StatusReplyMilliseconds - MillisecondsSince(start);
    if (left <= 0) return;
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, left) <= 0) continue;
    char buffer[256];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) {
      if (count == 0) return;
      continue;
    }
    for (ssize_t i = 0; i < count; ++i) {
      if (buffer[i] == StatusReply[matched]) {
        if (++matched == StatusReply.size()) return;
      } else {
        matched = buffer[i] == StatusReply[0] ? 1 : 0;
      }
    }
  }
}

void OnNoted(int signal) {
  switch (signal) {
    case SIGINT:
    case SIGTERM:
      breaks = breaks + 1;
      break;
    case SIGWINCH:
      resized = 1;
      break;
    case SIGHUP:
      hungUp = 1;
      break;
    case SIGTSTP:
      stopRequested = 1;
      break;
    case SIGCONT:
      continued = 1;
      break;
    default:
      break;
  }
}

// By signal number; NSIG is one more than the highest.
struct sigaction previous[NSIG];
bool installed[NSIG];

void OnFatal(int signal) {
  // Only async-signal-safe calls here: write, poll, read, tcsetattr, HandOn.
  if (terminalFd >= 0) {
    [[maybe_unused]] ssize_t ignored = write(terminalFd, farewellBytes, farewellLength);
    if (answersRequests) {
      ignored = write(terminalFd, StatusRequest.data(), StatusRequest.size());
      AwaitStatusReply(terminalFd);
    }
    tcsetattr(terminalFd, TCSANOW, &terminalModes);
  }
  HandOn(signal, previous[signal]);
}

void Install(int signal, void (*handler)(int)) {
  sigset_t none;
  sigemptyset(&none);
  installed[signal] = InstallOver(signal, handler, none, previous[signal]);
}

}  // namespace

SignalWatch::SignalWatch(int fd, const termios& modes, const std::string& farewell) {
  terminalModes = modes;
  SetFarewell(farewell);
  terminalFd = fd;
  answersRequests = 0;
  breaksTaken = breaks;
  resized = 0;
  hungUp = 0;
  stopRequested = 0;
  continued = 0;
  for (int signal : NotedSignals) Install(signal, OnNoted);
  for (int signal : FatalSignals) Install(signal, OnFatal);
}

SignalWatch::~SignalWatch() {
  for (int signal = 0; signal < NSIG; ++signal) {
    if (!installed[signal]) continue;
    sigaction(signal, &previous[signal], nullptr);
    installed[signal] = false;
  }
  terminalFd = -1;
}

void SignalWatch::SetFarewell(const std::string& farewell) {
  // No handler may see the bytes half changed.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  farewellLength = std::min(farewell.size(), sizeof farewellBytes);
  std::memcpy(farewellBytes, farewell.data(), farewellLength);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void SignalWatch::SetAnswersRequests(bool answers) {
  answersRequests = answers ? 1 : 0;
}

bool SignalWatch::EndPending() {
  return breaks != breaksTaken || hungUp != 0;
}

SignalEvents SignalWatch::Take() {
  SignalEvents events;
  // Each flag is read and cleared on its own; a signal landing in between is kept for next time.
  const sig_atomic_t counted = breaks;
  events.breaks = counted - breaksTaken;
  breaksTaken = counted;
  if (resized) {
    resized = 0;
    events.resized = true;
  }
  if (hungUp) {
    hungUp = 0;
    events.hungUp = true;
  }
  if (stopRequested) {
    stopRequested = 0;
    events.stopRequested = true;
  }
  if (continued) {
    continued = 0;
    events.continued = true;
  }
  return events;
}

void SignalWatch::DieBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  std::_Exit(128 + signal);  // for a signal whose default is to be ignored
}

}  // namespace player::terminal
