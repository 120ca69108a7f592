// The text a screen shows, for those who cannot see the canvas: its rows of characters that can
// be seen, as the page can give them to a screen reader.
#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "player/run/display_snapshot.h"

namespace player::web {

// The rows with text that shows, one a line, without trailing spaces. A character shows when it
// is printable ASCII and its colour differs from its background's in the DAC (a line written in
// black on black, or faded out, is not yet on the screen); others count as spaces. A graphics
// mode and a blank screen give "".
std::string ScreenText(const DisplaySnapshot& screen);

// Follows a run's screens and says when their text changes. A screen whose cells are as before
// and whose colours are told apart as before has the same text, so the glow, which moves only
// colours, costs a comparison a frame, not a reading of the screen.
class ScreenTextWatch {
 public:
  // Whether the text of `screen` differs from that of the last screen given (or of a blank one).
  bool Update(const DisplaySnapshot& screen);
  const std::string& text() const { return text_; }

 private:
  bool textMode_ = true;
  std::vector<ShownCell> cells_;
  std::bitset<256> differing_;  // foreground * 16 + background: the two colours differ
  std::string text_;
};

}  // namespace player::web
