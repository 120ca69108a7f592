// A virtual X server of the test's own, started for a test suite and stopped after it.
#pragma once

#include <sys/types.h>

#include <string>

namespace window_tests {

class XvfbServer {
 public:
  // Starts Xvfb with one screen of width x height at 24 bits; running() tells whether it came up,
  // and why not is in failure().
  XvfbServer(int width, int height);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }
  const std::string& failure() const { return failure_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string failure_;
};

// Whether `program` is found on PATH.
bool OnPath(const std::string& program);

}  // namespace window_tests
