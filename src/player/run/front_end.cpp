#include "player/run/front_end.h"

namespace player {

using pc::emulated::Machine;

namespace {

// The observer goes with the run, on every way out of it.
class Watching {
 public:
  Watching(Machine& machine, FrontEnd& frontEnd) : machine_(machine) {
    machine_.SetRefreshObserver([&frontEnd](Machine& m) {
      frontEnd.WaitUntil(m.seconds());
      frontEnd.TakeInput(m);
      frontEnd.Show(TakeSnapshot(m), m);
    });
  }
  ~Watching() { machine_.SetRefreshObserver({}); }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;

 private:
  Machine& machine_;
};

}  // namespace

std::optional<std::uint8_t> RunWith(IntroRun& run, FrontEnd& frontEnd) {
  Machine& machine = run.machine();
  frontEnd.SwitchedOn(TakeSnapshot(machine), machine);
  std::uint8_t status = 0;
  {
    const Watching watching(machine, frontEnd);
    try {
      status = run.Run();
    } catch (const pc::emulated::TimeLimitReached&) {
      return std::nullopt;
    }
  }
  frontEnd.WaitUntil(machine.seconds());
  frontEnd.Ended(TakeSnapshot(machine), machine);
  return status;
}

}  // namespace player
