// The run protocol, written once: what every front end is shown of one run, in order. A front end
// says what it does with a screen; RunWith decides when it sees one.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/emulated/machine.h"
#include "player/run/display_snapshot.h"
#include "player/run/intro_run.h"

namespace player {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // The monitor shows the machine as it is switched on, before the first refresh.
  virtual void SwitchedOn(const DisplaySnapshot& screen, pc::emulated::Machine& machine) {
    Show(screen, machine);
  }

  // Emulated time `seconds` is due: a live front end waits for its clock to reach it, one that
  // records does not wait at all.
  virtual void WaitUntil(double /*seconds*/) {}

  // Hands the machine what came in since the last refresh: keys, breaks, signals.
  virtual void TakeInput(pc::emulated::Machine& /*machine*/) {}

  // The screen of one 70 Hz refresh of emulated time.
  virtual void Show(const DisplaySnapshot& screen, pc::emulated::Machine& machine) = 0;

  // The screen the program left at its end, once the wait for its time is over.
  virtual void Ended(const DisplaySnapshot& screen, pc::emulated::Machine& machine) {
    Show(screen, machine);
  }
};

// Runs the intro with `frontEnd` watching: the switched-on screen, then at each refresh the wait,
// the input and the screen, then at the end the wait and the last screen. Returns the exit
// status, or nothing when the run reached its time limit first (then the end is not shown). A
// failure of the host or of the front end goes through to the caller.
std::optional<std::uint8_t> RunWith(IntroRun& run, FrontEnd& frontEnd);

}  // namespace player
