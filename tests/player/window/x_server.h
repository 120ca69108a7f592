// A virtual X server of the test's own and screenshots of its windows, both from the helper the
// terminal emulator tests use (tests/player/terminals/x_display.py), run as a program.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace window_tests {

class XServer {
 public:
  // Starts a server with one screen of width x height at 24 bits; running() tells whether it came
  // up, and why not is in failure().
  XServer(int width, int height);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool running() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  const std::string& failure() const { return failure_; }

 private:
  pid_t helper_ = -1;
  int helperInput_ = -1;  // closed: the helper stops the server
  std::string display_;
  std::string failure_;
};

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes per pixel
  std::string failure;            // empty when it worked
};

Screenshot TakeScreenshot(const std::string& display, unsigned long windowId);

// Whether `program` is found on PATH.
bool OnPath(const std::string& program);

}  // namespace window_tests
