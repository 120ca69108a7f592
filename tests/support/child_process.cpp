/*
 * Builds the command for a program of this build, replaces the process with it, and waits for a
 * child under a time limit. BuiltProgramCommand gives the separate words for Exec; the shell form
 * quotes the same words.
 */
#include "child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <thread>

namespace test_support {

std::vector<std::string> BuiltProgramCommand(const std::string& program) {
  std::vector<std::string> words;
  std::istringstream emulator(BUILT_PROGRAM_EMULATOR);
  for (std::string word; emulator >> word;) words.push_back(word);
  words.push_back(program);
  return words;
}

std::string BuiltProgramShellCommand(const std::string& program) {
  std::string line;
  for (const std::string& word : BuiltProgramCommand(program)) {
    line += (line.empty() ? "'" : " '") + word + "'";
  }
  return line;
}

void Exec(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // execv does not search PATH, so the first word must be a path.
  execv(argv[0], argv.data());
}

std::optional<int> WaitWithin(pid_t child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // WNOHANG gives 0 while the child still runs, hence the short sleep between polls.
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return status;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGKILL);
  // SIGKILL cannot be caught, so this wait ends soon and leaves no zombie.
  waitpid(child, &status, 0);
  return std::nullopt;
}

}  // namespace test_support
