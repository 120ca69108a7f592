// Prints what the terminal player shows at an emulated moment, worked out on the emulated PC
// alone: how many frames the player has drawn by then, and the cells of the last one with the
// colours as the drawing mode names them. The pseudo-terminal tests hold the real player to it.
//
//   screen_at SECONDS ESC_AFTER_SECONDS truecolor|256|palette
#include <cstdio>
#include <cstdlib>
#include <string>

#include "player/front_end.h"
#include "player/terminal/colour_codes.h"
#include "player/terminal/cp437.h"
#include "player/terminal/drawing_mode_choice.h"
#include "player/terminal/screen_updater.h"

using namespace player;
using namespace player::terminal;

namespace {

// The player's drawing, with the frames counted and the terminal left out.
class FrameCounter : public FrontEnd {
 public:
  explicit FrameCounter(DrawingMode mode) : updater_(mode) {}

  void Show(const DisplaySnapshot& screen, pc::emulated::Machine&) override {
    sink_.clear();
    if (!updater_.Refresh(screen, sink_)) return;
    ++frames_;
    lastDrawn_ = screen;
  }

  void Ended(const DisplaySnapshot& screen, pc::emulated::Machine&) override {
    sink_.clear();
    updater_.Finish(screen, sink_);
    ++frames_;
    lastDrawn_ = screen;
  }

  int frames() const { return frames_; }
  const DisplaySnapshot& lastDrawn() const { return lastDrawn_; }

 private:
  ScreenUpdater updater_;
  std::string sink_;
  int frames_ = 0;
  DisplaySnapshot lastDrawn_;
};

}  // namespace

int main(int argc, char** argv) {
  const auto colours = argc == 4 ? ColourModeNamed(argv[3]) : std::nullopt;
  const auto mode = colours ? ModeRequested(*colours) : std::nullopt;
  if (!mode) {
    std::fputs("usage: screen_at SECONDS ESC_AFTER_SECONDS truecolor|256|palette\n", stderr);
    return 2;
  }
  // Set up as the player sets up its run; the JSON alone goes to standard output.
  RunSettings settings;
  settings.escAfterSeconds = std::atof(argv[2]);
  settings.echoStandardOutput = false;
  settings.stopAtSeconds = std::atof(argv[1]);
  IntroRun run(settings);
  FrameCounter counter(*mode);
  RunWith(run, counter);
  const int frames = counter.frames();
  const DrawingMode drawing = *mode;
  const DisplaySnapshot& screen = counter.lastDrawn();
  std::printf("{\"frames\": %d, \"cursor\": [%d, %d, %d], \"cells\": [", frames,
              screen.cursorVisible ? 1 : 0, screen.cursorRow, screen.cursorColumn);
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    const ShownCell& cell = screen.cells[i];
    std::printf("%s[%u, %u, %u]", i == 0 ? "" : ", ",
                static_cast<unsigned>(Cp437ToUnicode(cell.character)),
                CodeOf(drawing, cell.foreground, WidenDacColour(screen.colours[cell.foreground])) &
                    0xFFFFFF,
                CodeOf(drawing, cell.background, WidenDacColour(screen.colours[cell.background])) &
                    0xFFFFFF);
  }
  std::printf("], \"colours\": [");
  for (int k = 0; k < 16; ++k) {
    const Rgb8 c = WidenDacColour(screen.colours[k]);
    std::printf("%s\"%02x/%02x/%02x\"", k == 0 ? "" : ", ", c.red, c.green, c.blue);
  }
  std::printf("]}\n");
  return 0;
}
