// Prints what the terminal player shows at an emulated moment, worked out on the emulated PC
// alone: how many frames the player has drawn by then, and the cells of the last one with the
// colours as the drawing mode names them. The pseudo-terminal tests hold the real player to it.
//
//   screen_at SECONDS ESC_AFTER_SECONDS truecolor|256|palette
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "player/intro_run.h"
#include "player/terminal/colour_codes.h"
#include "player/terminal/cp437.h"
#include "player/terminal/screen_updater.h"

using namespace player;
using namespace player::terminal;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: screen_at SECONDS ESC_AFTER_SECONDS truecolor|256|palette\n", stderr);
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  const double escAfter = std::atof(argv[2]);
  const DrawingMode mode = std::strcmp(argv[3], "256") == 0       ? DrawingMode::Colours256
                           : std::strcmp(argv[3], "palette") == 0 ? DrawingMode::Palette
                                                                  : DrawingMode::TrueColour;
  // Set up as the player sets up its run; the JSON alone goes to standard output.
  RunSettings settings;
  settings.escAfterSeconds = escAfter;
  settings.echoStandardOutput = false;
  IntroRun run(settings);
  pc::emulated::Machine& machine = run.machine();
  machine.SetTimeLimit(machine.CycleAtSeconds(seconds));
  ScreenUpdater updater(mode);
  int frames = 0;
  std::string sink;
  machine.SetRefreshObserver([&](pc::emulated::Machine& m) {
    sink.clear();
    if (updater.Refresh(TakeSnapshot(m), sink)) ++frames;
  });
  if (updater.Refresh(TakeSnapshot(machine), sink))
    ++frames;  // as the player draws the machine switched on
  try {
    run.Play();
  } catch (const pc::emulated::TimeLimitReached&) {
  }
  const DisplaySnapshot& screen = updater.lastDrawn();
  std::printf("{\"frames\": %d, \"cursor\": [%d, %d, %d], \"cells\": [", frames,
              screen.cursorVisible ? 1 : 0, screen.cursorRow, screen.cursorColumn);
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    const ShownCell& cell = screen.cells[i];
    std::printf(
        "%s[%u, %u, %u]", i == 0 ? "" : ", ", static_cast<unsigned>(Cp437ToUnicode(cell.character)),
        CodeOf(mode, cell.foreground, WidenDacColour(screen.colours[cell.foreground])) & 0xFFFFFF,
        CodeOf(mode, cell.background, WidenDacColour(screen.colours[cell.background])) & 0xFFFFFF);
  }
  std::printf("], \"colours\": [");
  for (int k = 0; k < 16; ++k) {
    const Rgb8 c = WidenDacColour(screen.colours[k]);
    std::printf("%s\"%02x/%02x/%02x\"", k == 0 ? "" : ", ", c.red, c.green, c.blue);
  }
  std::printf("]}\n");
  return 0;
}
