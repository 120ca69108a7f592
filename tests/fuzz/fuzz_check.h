// What a fuzz target does when an invariant fails: says which, and aborts, so that libFuzzer keeps
// the input as a crash.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fuzz {

// Written straight to the descriptor: a target may have pointed the stdio streams elsewhere.
[[noreturn]] inline void Fail(const std::string& what) {
  const std::string line = "invariant broken: " + what + "\n";
  [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  std::abort();
}

inline void Check(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

}  // namespace fuzz
