// One run of the intro on the host, set up the same way for every front end: the emulated PC at
// the speed asked for, ESC typed when asked for, the program's standard output on the process's.
// A front end watches it through RunWith (front_end.h).
#pragma once

#include <cstdint>
#include <optional>

#include "pc/emulated/machine.h"
#include "player/command_line/options.h"

namespace player {

struct RunSettings {
  double speed = 1.0;                     // scales the emulated processor's clock
  std::optional<double> escAfterSeconds;  // ESC typed at this emulated time
  bool echoStandardOutput = true;         // what the program writes goes to the process's too
  std::optional<double> stopAtSeconds;    // the run stops at this emulated time, if not ended
};

// What the command line asks of the run.
RunSettings SettingsFrom(const Options& options);

class IntroRun {
 public:
  explicit IntroRun(const RunSettings& settings);

  pc::emulated::Machine& machine() { return machine_; }

  // Loads the intro afresh and runs it to its end; returns its exit status. Reaching the time
  // limit (TimeLimitReached) and a failure of the host go through to the caller.
  std::uint8_t Run();

 private:
  pc::emulated::Machine machine_;
};

// Called on every machine an IntroRun sets up, after the rest of its set-up. The player's own does
// nothing; a test build links its own in its place (a weak symbol) to change the emulated PC: a
// faulty part (tests/player/faulty_pc), a clock on the screen.
void AlterMachineInTestBuild(pc::emulated::Machine& machine);

}  // namespace player
