// Prints, worked out on the emulated PC alone, the colours a terminal must show in each frame the
// player draws, as JSON: the emulated time and the sixteen text colours as the drawing mode shows
// them (the DAC's own in 24-bit and palette mode, the chosen index's colour in 256-colour mode),
// the cells of the title picture and of the closing screen, and where the cursor ends. The
// terminal matrix holds screenshots of real terminals to it.
//
//   colour_states SPEED ESC_AFTER_SECONDS truecolor|256|palette [LAST_FRAME_MODE]
//
// The last frame is drawn in 24-bit colour in palette mode, unless LAST_FRAME_MODE says 256.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "player/display_snapshot.h"
#include "player/intro_run.h"
#include "player/terminal/colour_codes.h"
#include "player/terminal/screen_updater.h"

using namespace player;
using namespace player::terminal;

namespace {

Rgb8 Shown(DrawingMode mode, const pc::emulated::DacColour& dac) {
  const Rgb8 exact = WidenDacColour(dac);
  return mode == DrawingMode::Colours256 ? Colour256(Nearest256(exact)) : exact;
}

void PrintCells(const DisplaySnapshot& screen) {
  std::printf("[");
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    const ShownCell& cell = screen.cells[i];
    std::printf("%s[%u,%u,%u]", i == 0 ? "" : ",", cell.character, cell.foreground,
                cell.background);
  }
  std::printf("]");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fputs("usage: colour_states SPEED ESC_AFTER_SECONDS truecolor|256|palette [256]\n",
               stderr);
    return 2;
  }
  const double speed = std::atof(argv[1]);
  const double escAfter = std::atof(argv[2]);
  const DrawingMode mode = std::strcmp(argv[3], "256") == 0       ? DrawingMode::Colours256
                           : std::strcmp(argv[3], "palette") == 0 ? DrawingMode::Palette
                                                                  : DrawingMode::TrueColour;
  const bool last256 =
      mode == DrawingMode::Colours256 || (argc == 5 && std::strcmp(argv[4], "256") == 0);
  // Set up as the player sets up its run.
  IntroRun run({.speed = speed, .escAfterSeconds = escAfter, .echoStandardOutput = false});
  pc::emulated::Machine& machine = run.machine();
  ScreenUpdater updater(mode);
  std::string sink;
  bool first = true;
  DisplaySnapshot picture;
  std::printf("{\"frames\": [");
  const auto refresh = [&](pc::emulated::Machine& m) {
    sink.clear();
    if (!updater.Refresh(TakeSnapshot(m), sink)) return;
    const DisplaySnapshot& screen = updater.lastDrawn();
    std::printf("%s{\"t\": %.6f, \"colours\": [", first ? "" : ",\n", m.seconds());
    for (int k = 0; k < 16; ++k) {
      const Rgb8 c = Shown(mode, screen.colours[k]);
      std::printf("%s[%u,%u,%u]", k == 0 ? "" : ",", c.red, c.green, c.blue);
    }
    std::printf("]}");
    first = false;
    if (m.seconds() < escAfter) picture = screen;
  };
  machine.SetRefreshObserver(refresh);
  refresh(machine);  // the machine as switched on
  const int status = run.Play();
  const DisplaySnapshot end = TakeSnapshot(machine);
  std::printf("],\n\"status\": %d, \"end_seconds\": %.6f,\n\"picture\": ", status,
              machine.seconds());
  PrintCells(picture);
  std::printf(",\n\"closing\": ");
  PrintCells(end);
  std::printf(",\n\"cursor\": [%d, %d, %d],\n\"closing_colours\": [", end.cursorVisible ? 1 : 0,
              end.cursorRow, end.cursorColumn);
  for (int k = 0; k < 16; ++k) {
    const Rgb8 c =
        Shown(last256 ? DrawingMode::Colours256 : DrawingMode::TrueColour, end.colours[k]);
    std::printf("%s[%u,%u,%u]", k == 0 ? "" : ",", c.red, c.green, c.blue);
  }
  std::printf("]}\n");
  return 0;
}
