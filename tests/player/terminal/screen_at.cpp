// Prints what the emulated PC shows up to an emulated moment, worked out on the emulated PC alone,
// as JSON: how many frames the player draws by then, and each screen the PC showed from FROM
// seconds (the moment itself when not given) to the moment, a screen listed when it differs from
// the one before: its time, cursor, cells (code page 437 character, text colours) and the DAC's
// 6-bit colour of each text colour. The pseudo-terminal tests work out from these, with code of
// their own, what a terminal must show in each drawing mode.
//
//   screen_at [--from FROM] SECONDS ESC_AFTER_SECONDS truecolor|256|palette
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/run/front_end.h"
#include "player/terminal/colour_codes.h"
#include "player/terminal/screen_updater.h"

using namespace player;
using namespace player::terminal;

namespace {

bool SameScreen(const DisplaySnapshot& a, const DisplaySnapshot& b) {
  return a.cells == b.cells && a.colours == b.colours && a.cursorVisible == b.cursorVisible &&
         a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn;
}

void PrintScreen(double seconds, const DisplaySnapshot& screen, bool first) {
  std::printf("%s{\"t\": %.6f, \"cursor\": [%d, %d, %d], \"cells\": [", first ? "" : ",\n", seconds,
              screen.cursorVisible ? 1 : 0, screen.cursorRow, screen.cursorColumn);
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    const ShownCell& cell = screen.cells[i];
    std::printf("%s[%u, %u, %u]", i == 0 ? "" : ", ", cell.character, cell.foreground,
                cell.background);
  }
  std::printf("], \"dac\": [");
  for (int k = 0; k < 16; ++k) {
    const auto& c = screen.colours[k];
    std::printf("%s[%u, %u, %u]", k == 0 ? "" : ", ", c.red, c.green, c.blue);
  }
  std::printf("]}");
}

// The emulated PC's screens, and the frames the player's drawing counts of them.
class ScreenRecorder : public FrontEnd {
 public:
  ScreenRecorder(DrawingMode mode, double from) : updater_(mode), from_(from) {}

  void Show(const DisplaySnapshot& screen, pc::emulated::Machine& machine) override {
    sink_.clear();
    if (updater_.Refresh(screen, sink_)) ++frames_;
    Keep(screen, machine.seconds());
  }

  void Ended(const DisplaySnapshot& screen, pc::emulated::Machine& machine) override {
    sink_.clear();
    updater_.Finish(screen, sink_);
    ++frames_;
    Keep(screen, machine.seconds());
  }

  void Print() const {
    std::printf("{\"frames\": %d, \"screens\": [", frames_);
    for (std::size_t i = 0; i < screens_.size(); ++i) {
      PrintScreen(screens_[i].first, screens_[i].second, i == 0);
    }
    std::printf("]}\n");
  }

 private:
  // Before FROM only the last screen is kept: the one showing at FROM.
  void Keep(const DisplaySnapshot& screen, double seconds) {
    if (seconds < from_ && !screens_.empty()) {
      screens_.back() = {seconds, screen};
    } else if (screens_.empty() || !SameScreen(screen, screens_.back().second)) {
      screens_.emplace_back(seconds, screen);
    }
  }

  ScreenUpdater updater_;
  std::string sink_;
  int frames_ = 0;
  double from_;
  std::vector<std::pair<double, DisplaySnapshot>> screens_;
};

// The modes by the names the player's --colors takes.
std::optional<DrawingMode> ModeNamed(std::string_view name) {
  if (name == "truecolor") return DrawingMode::TrueColour;
  if (name == "256") return DrawingMode::Colours256;
  if (name == "palette") return DrawingMode::Palette;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  double from = -1;
  if (argc >= 3 && std::string_view(argv[1]) == "--from") {
    from = std::atof(argv[2]);
    argv += 2;
    argc -= 2;
  }
  const auto mode = argc == 4 ? ModeNamed(argv[3]) : std::nullopt;
  if (!mode) {
    std::fputs("usage: screen_at [--from FROM] SECONDS ESC_AFTER_SECONDS truecolor|256|palette\n",
               stderr);
    return 2;
  }
  // Set up as the player sets up its run; the JSON alone goes to standard output.
  RunSettings settings;
  settings.escAfterSeconds = std::atof(argv[2]);
  settings.echoStandardOutput = false;
  const double until = std::atof(argv[1]);
  settings.stopAtSeconds = until;
  IntroRun run(settings);
  ScreenRecorder recorder(*mode, from < 0 ? until : from);
  RunWith(run, recorder);
  recorder.Print();
  return 0;
}
