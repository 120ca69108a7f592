#include "player/terminal/screen_updater.h"

namespace player::terminal {

bool ScreenUpdater::Refresh(DisplaySnapshot screen, std::string& out) {
  if (drawnOnce_ && screen == lastDrawn_) return false;
  const std::size_t before = out.size();
  writer_.Draw(screen, out);
  lastDrawn_ = std::move(screen);
  drawnOnce_ = true;
  return out.size() > before;
}

void ScreenUpdater::Invalidate(int terminalColumns, int terminalRows) {
  writer_.SetTerminalSize(terminalColumns, terminalRows);
  writer_.Invalidate();
  drawnOnce_ = false;
}

void ScreenUpdater::Finish(DisplaySnapshot screen, std::string& out) {
  lastDrawn_ = std::move(screen);
  writer_.Finish(lastDrawn_, out);
  drawnOnce_ = true;
}

}  // namespace player::terminal
