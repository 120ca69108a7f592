// One refresh of the emulated monitor on the terminal: the screen's sample is drawn only if it
// differs from the last sample drawn.
#pragma once

#include <string>

#include "player/run/display_snapshot.h"
#include "player/terminal/frame_writer.h"

namespace player::terminal {

class ScreenUpdater {
 public:
  explicit ScreenUpdater(DrawingMode mode, int terminalColumns = 80, int terminalRows = 25)
      : writer_(mode, terminalColumns, terminalRows) {}

  // Appends this refresh's frame to `out`; false when nothing visible changed since the last one
  // drawn.
  bool Refresh(DisplaySnapshot screen, std::string& out);

  // The terminal's picture is lost (resized, given back for a while): redraw it all next time.
  void Invalidate(int terminalColumns, int terminalRows);

  // The last frame of a run (see FrameWriter::Finish).
  void Finish(DisplaySnapshot screen, std::string& out);

  FrameWriter& writer() { return writer_; }

 private:
  FrameWriter writer_;
  DisplaySnapshot lastDrawn_;
  bool drawnOnce_ = false;
};

}  // namespace player::terminal
