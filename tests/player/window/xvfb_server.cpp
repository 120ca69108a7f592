#include "xvfb_server.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "child_process.h"

namespace window_tests {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

XvfbServer::XvfbServer(int width, int height) {
  if (!OnPath("Xvfb")) {
    failure_ = "Xvfb is not installed (Debian package xvfb)";
    return;
  }
  // Xvfb picks a free display number itself and writes it once it takes connections, so servers
  // started side by side (other tests, other checkouts) never reach for the same one.
  int ready[2];
  if (pipe(ready) != 0) {
    failure_ = "cannot make a pipe for Xvfb";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string readyFd = std::to_string(ready[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    execlp("Xvfb", "Xvfb", "-displayfd", readyFd.c_str(), "-screen", "0", screen.c_str(),
           "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  std::string number;
  pollfd reply{ready[0], POLLIN, 0};
  char c = 0;
  while (pid_ > 0 && poll(&reply, 1, 10'000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') {
    number.push_back(c);
  }
  close(ready[0]);
  if (c == '\n' && !number.empty()) {
    display_ = ":" + number;
    return;
  }
  failure_ = "Xvfb did not start within 10 s";
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    test_support::WaitWithin(pid_, std::chrono::seconds(10));
  }
  pid_ = -1;
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  test_support::WaitWithin(pid_, std::chrono::seconds(10));
}

}  // namespace window_tests
