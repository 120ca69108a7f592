// The programs a test starts itself: through a cross build's emulator when there is one, and
// never waited for without a limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// The words that run `program`, built by this build: the program alone, or after the emulator
// that runs a cross build's programs on the build machine.
std::vector<std::string> BuiltProgramCommand(const std::string& program);

// The same, as the start of a shell command line.
std::string BuiltProgramShellCommand(const std::string& program);

// Replaces this process with `words` (a program and its arguments); returns only if it cannot.
void Exec(const std::vector<std::string>& words);

// Waits at most `limit` for `child` to end and returns its wait status; past the limit kills it
// (SIGKILL), reaps it and returns nothing.
std::optional<int> WaitWithin(pid_t child, std::chrono::milliseconds limit);

}  // namespace test_support
