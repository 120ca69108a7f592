// A test build of the player whose emulated PC fails: linked with the player's own main, it puts a
// faulty part into every machine the player runs the intro on. INTRO_FAULT_AT_PAUSE (default 30,
// in the glow) is the pause at which it fails; INTRO_FAULT=other throws something that is not a
// std::exception.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "player/run/intro_run.h"

namespace {

struct NotAStandardException {};

}  // namespace

// In place of the player's own, which does nothing.
void player::AlterMachineInTestBuild(pc::emulated::Machine& machine) {
  const char* atPause = std::getenv("INTRO_FAULT_AT_PAUSE");
  const char* kind = std::getenv("INTRO_FAULT");
  const std::uint64_t faultyPause = atPause != nullptr ? std::strtoull(atPause, nullptr, 10) : 30;
  const bool standard = kind == nullptr || std::string(kind) != "other";
  machine.SetPauseObserver([=](pc::emulated::Machine&, std::uint64_t pause) {
    if (pause != faultyPause) return;
    if (!standard) throw NotAStandardException{};
    throw std::logic_error("the emulated PC's pause " + std::to_string(pause) + " failed");
  });
}
