// One run of INTRO.COM on another machine (DOSBox, QEMU) through its runner script, and what it
// left: the runners write the same files to a results folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "machine_state.h"
#include "start_script.h"

namespace scenarios {

struct ComRun {
  MachineState before;  // the start the scenario made, as INTRO.COM found it
  MachineState after;
  std::uint8_t status = 0;
  std::string standardOutput;
  std::string unknownFunctions;  // DOS functions the machine lacked, one hex AH a line
};

// `text` quoted for the shell.
std::string Quoted(const std::string& text);

// Runs `command` with " --out FOLDER" added, FOLDER a fresh temporary folder, and reads BEFORE.BIN,
// AFTER.BIN, STATUS.TXT, OUT.TXT and (where the runner writes it) UNKNOWN.TXT from it, then gives
// the folder to `readMore` for files of the runner's own. Throws std::runtime_error if the command
// fails.
ComRun RunAndRead(const std::string& command,
                  const std::function<void(const std::filesystem::path&)>& readMore = {});

// A folder of its own per run, so that runs can go on side by side; removed with everything in it.
struct TemporaryFolder {
  std::filesystem::path path;
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

std::string ReadAll(const std::filesystem::path& file);

// A description's start record (start_script.h), each phase at its tick in `ticks`, in a file of
// its own for a runner's --start.
class StartFile {
 public:
  StartFile(const std::string& description, const PhaseTicks& ticks);
  const std::filesystem::path& path() const { return path_; }

 private:
  TemporaryFolder folder_;
  std::filesystem::path path_;
};

}  // namespace scenarios
