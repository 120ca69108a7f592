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
#include <string>

#include "player/run/front_end.h"
#include "player/terminal/colour_codes.h"
#include "player/terminal/drawing_mode_choice.h"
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

// Prints each frame the player draws as it draws it; keeps the picture before ESC and the end.
class ColourRecorder : public FrontEnd {
 public:
  ColourRecorder(DrawingMode mode, double escAfter)
      : mode_(mode), escAfter_(escAfter), updater_(mode) {}

  void Show(const DisplaySnapshot& screen, pc::emulated::Machine& machine) override {
    sink_.clear();
    if (!updater_.Refresh(screen, sink_)) return;
    const DisplaySnapshot& drawn = screen;
    std::printf("%s{\"t\": %.6f, \"colours\": [", first_ ? "" : ",\n", machine.seconds());
    for (int k = 0; k < 16; ++k) {
      const Rgb8 c = Shown(mode_, drawn.colours[k]);
      std::printf("%s[%u,%u,%u]", k == 0 ? "" : ",", c.red, c.green, c.blue);
    }
    std::printf("]}");
    first_ = false;
    if (machine.seconds() < escAfter_) picture = drawn;
  }

  // The last frame is told apart from the run's frames.
  void Ended(const DisplaySnapshot& screen, pc::emulated::Machine&) override { end = screen; }

  DisplaySnapshot picture;
  DisplaySnapshot end;

 private:
  DrawingMode mode_;
  double escAfter_;
  ScreenUpdater updater_;
  std::string sink_;
  bool first_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  const auto named = [](const char* name) {
    const auto colours = ColourModeNamed(name);
    return colours ? ModeRequested(*colours) : std::nullopt;
  };
  const auto mode = argc == 4 || argc == 5 ? named(argv[3]) : std::nullopt;
  const auto last = argc == 5 ? named(argv[4]) : mode;
  if (!mode || !last) {
    std::fputs("usage: colour_states SPEED ESC_AFTER_SECONDS truecolor|256|palette [256]\n",
               stderr);
    return 2;
  }
  const bool last256 = *mode == DrawingMode::Colours256 || *last == DrawingMode::Colours256;
  const double speed = std::atof(argv[1]);
  const double escAfter = std::atof(argv[2]);
  // Set up as the player sets up its run.
  RunSettings settings;
  settings.speed = speed;
  settings.escAfterSeconds = escAfter;
  settings.echoStandardOutput = false;
  IntroRun run(settings);
  ColourRecorder recorder(*mode, escAfter);
  std::printf("{\"frames\": [");
  const int status = RunWith(run, recorder).value();
  const DisplaySnapshot& end = recorder.end;
  std::printf("],\n\"status\": %d, \"end_seconds\": %.6f,\n\"picture\": ", status,
              run.machine().seconds());
  PrintCells(recorder.picture);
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
