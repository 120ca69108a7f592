// Figures, not a test: the time from exec of `dosintro` to the end of its first frame on a pseudo
// terminal that answers the version and attribute queries at once, as a local terminal does.
//
//   first_frame_benchmark PATH/TO/dosintro [RUNS] [INTRO OPTIONS...]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"

namespace {

constexpr std::string_view VersionQuestion = "\x1b[>0q";
constexpr std::string_view AttributesQuestion = "\x1b[c";
constexpr std::string_view FrameEnd = "\x1b[?2026l";

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Reply(int master, std::string_view text) {
  if (write(master, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    std::perror("first_frame_benchmark: reply");
  }
}

// One run: seconds from the child's exec to the end of the first frame; negative when none came.
double OneRun(const std::vector<char*>& argv) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("first_frame_benchmark: openpty");
    std::exit(1);
  }
  int clock[2];
  if (pipe2(clock, O_CLOEXEC) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    const double started = Now();
    if (write(clock[1], &started, sizeof started) != sizeof started) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(slave);
  close(clock[1]);
  double started = 0;
  if (read(clock[0], &started, sizeof started) != sizeof started) std::exit(1);
  close(clock[0]);

  std::string seen;
  double ended = -1;
  bool versionAnswered = false, attributesAnswered = false;
  const double deadline = Now() + 10;
  while (ended < 0 && Now() < deadline) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[65536];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(got));
    if (!versionAnswered && seen.find(VersionQuestion) != std::string::npos) {
      Reply(master, "\x1bP>|XTerm(380)\x1b\\");
      versionAnswered = true;
    }
    if (!attributesAnswered && seen.find(AttributesQuestion) != std::string::npos) {
      Reply(master, "\x1b[?62;22c");
      attributesAnswered = true;
    }
    if (seen.find(FrameEnd) != std::string::npos) ended = Now();
  }
  kill(child, SIGKILL);
  // Drain, so that the child's last writes do not block it.
  for (char buffer[4096]; read(master, buffer, sizeof buffer) > 0;) {
  }
  test_support::WaitWithin(child, std::chrono::seconds(10));
  close(master);
  return ended < 0 ? -1 : ended - started;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: first_frame_benchmark PATH/TO/dosintro [RUNS] [INTRO OPTIONS...]\n", stderr);
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
  std::vector<char*> command{argv[1]};
  for (int i = 3; i < argc; ++i) command.push_back(argv[i]);
  command.push_back(nullptr);
  setenv("TERM", "xterm-256color", 1);

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const double seconds = OneRun(command);
    if (seconds < 0) {
      std::fputs("first_frame_benchmark: no frame within 10 s\n", stderr);
      return 1;
    }
    times.push_back(seconds * 1000);
  }
  std::sort(times.begin(), times.end());
  std::printf("exec to the end of the first frame, %d runs: median %.2f ms (min %.2f, max %.2f)\n",
              runs, times[times.size() / 2], times.front(), times.back());
  return 0;
}
