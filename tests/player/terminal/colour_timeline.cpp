// Prints, for each refresh of the emulated monitor at which the 16 text colours change, the
// emulated time and the colours as a drawing mode names them, so that a frame seen on a terminal
// can be dated by its colours alone. The link benchmark dates frames with it.
//
//   colour_timeline SECONDS truecolor|256|palette
//
// One line a change: SECONDS PHASE ITEM x16, PHASE "g" where only the glowing colours 1 and 8
// changed (the glow), "-" otherwise; ITEM "2;R;G;B" (as in SGR 38/48), "5;N", or "K:rr/gg/bb"
// (as in OSC 4).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "player/intro_run.h"
#include "player/terminal/colour_codes.h"

using namespace player;
using namespace player::terminal;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: colour_timeline SECONDS truecolor|256|palette\n", stderr);
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  const DrawingMode mode = std::strcmp(argv[2], "256") == 0       ? DrawingMode::Colours256
                           : std::strcmp(argv[2], "palette") == 0 ? DrawingMode::Palette
                                                                  : DrawingMode::TrueColour;
  RunSettings settings;
  settings.echoStandardOutput = false;  // no ESC: the glow lasts until the time limit
  IntroRun run(settings);
  pc::emulated::Machine& machine = run.machine();
  machine.SetTimeLimit(machine.CycleAtSeconds(seconds));
  bool first = true;
  std::array<pc::emulated::DacColour, 16> last{};
  const auto print = [&](const pc::emulated::Machine& m) {
    const DisplaySnapshot screen = TakeSnapshot(m);
    bool onlyGlow = !first;
    bool changed = first;
    for (int k = 0; k < 16; ++k) {
      if (screen.colours[k] == last[k]) continue;
      changed = true;
      if (k != 1 && k != 8) onlyGlow = false;
    }
    if (!changed) return;
    first = false;
    last = screen.colours;
    std::printf("%.6f %s", m.seconds(), onlyGlow ? "g" : "-");
    for (int k = 0; k < 16; ++k) {
      const Rgb8 c = WidenDacColour(screen.colours[k]);
      const ColourCode code = CodeOf(mode, static_cast<std::uint8_t>(k), c);
      if (mode == DrawingMode::Palette) {
        std::printf(" %d:%02x/%02x/%02x", k, c.red, c.green, c.blue);
      } else if (mode == DrawingMode::Colours256) {
        std::printf(" 5;%u", static_cast<unsigned>(code));
      } else {
        std::printf(" 2;%u;%u;%u", c.red, c.green, c.blue);
      }
    }
    std::printf("\n");
  };
  machine.SetRefreshObserver(print);
  print(machine);
  try {
    run.Play();
  } catch (const pc::emulated::TimeLimitReached&) {
  }
  return 0;
}
