#include "x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

namespace window_tests {

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for Xvfb on a loaded machine; the helper's own limit is shorter.
constexpr auto StartLimit = std::chrono::seconds(30);
constexpr auto StopLimit = std::chrono::seconds(10);

// One line from `fd`, or what came before `deadline` passed or the writer closed it.
std::string ReadLine(int fd, Clock::time_point deadline) {
  std::string line;
  pollfd reply{fd, POLLIN, 0};
  for (char c = 0; c != '\n';) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || poll(&reply, 1, static_cast<int>(left)) != 1 || read(fd, &c, 1) != 1) break;
    if (c != '\n') line.push_back(c);
  }
  return line;
}

// Waits for `pid` to end, killing it once `limit` has passed.
void Reap(pid_t pid, Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

XServer::XServer(int width, int height) {
  int input[2], output[2];
  if (pipe(input) != 0 || pipe(output) != 0) {
    failure_ = "cannot make pipes for " X_DISPLAY;
    return;
  }
  const std::string w = std::to_string(width), h = std::to_string(height);
  helper_ = fork();
  if (helper_ == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    for (const int fd : {input[0], input[1], output[0], output[1]}) close(fd);
    execl(PYTHON, PYTHON, X_DISPLAY, "serve", w.c_str(), h.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  helperInput_ = input[1];
  const std::string line = helper_ > 0 ? ReadLine(output[0], Clock::now() + StartLimit) : "";
  close(output[0]);
  if (line.starts_with(':')) {
    display_ = line;
    return;
  }
  failure_ = line.empty() ? "no X server: " X_DISPLAY " said nothing in 30 s" : line;
}

XServer::~XServer() {
  if (helperInput_ >= 0) close(helperInput_);
  if (helper_ > 0) Reap(helper_, StopLimit);
}

Screenshot TakeScreenshot(const std::string& display, unsigned long windowId) {
  const std::string command = std::string("timeout 30 ") + PYTHON + " " + X_DISPLAY + " shot " +
                              display + " " + std::to_string(windowId);
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  Screenshot shot;
  int maximum = 0;
  if (!pipe || std::fscanf(pipe.get(), "P6 %d %d %d", &shot.width, &shot.height, &maximum) != 3 ||
      std::fgetc(pipe.get()) != '\n' || maximum != 255 || shot.width <= 0 || shot.height <= 0) {
    shot.failure = "no screenshot from: " + command;
    return shot;
  }
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
  if (std::fread(shot.rgb.data(), 1, shot.rgb.size(), pipe.get()) != shot.rgb.size()) {
    shot.failure = "a screenshot cut short from: " + command;
  }
  return shot;
}

}  // namespace window_tests
