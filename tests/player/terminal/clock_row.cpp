// A benchmark build of the player: linked with the player's own main, it writes the emulated time
// in centiseconds into the bottom row of the screen at every pause (a row the intro leaves blank),
// so that each frame a terminal receives says when it was taken. link_benchmark.py reads it back.
// The shipped player has no such part.
#include <cstdio>

#include "player/run/intro_run.h"

namespace {

constexpr std::uint16_t ColourText = 0xB800;
constexpr std::uint16_t BottomRow = 24 * 80 * 2;
constexpr std::uint8_t Grey = 0x07;

}  // namespace

// In place of the player's own, which does nothing.
void player::AlterMachineInTestBuild(pc::emulated::Machine& machine) {
  machine.SetPauseObserver([](pc::emulated::Machine& m, std::uint64_t) {
    char digits[16];
    const int count = std::snprintf(digits, sizeof digits, "%07llu",
                                    static_cast<unsigned long long>(m.seconds() * 100));
    for (int i = 0; i < count; ++i) {
      m.memory().Write(ColourText, static_cast<std::uint16_t>(BottomRow + 2 * i),
                       static_cast<std::uint8_t>(digits[i]));
      m.memory().Write(ColourText, static_cast<std::uint16_t>(BottomRow + 2 * i + 1), Grey);
    }
  });
}
