// What the frames of the screen as it changes would take, in bytes a second: the mean size of the
// frames drawn lately times how often the screen changed. Set against what the link was measured
// to carry, it says whether a cheaper mode would keep up.
#pragma once

#include <cstddef>
#include <deque>

namespace player::terminal {

class LinkDemand {
 public:
  // What is weighed: about the last second.
  static constexpr double WindowSeconds = 1.0;

  // A refresh at emulated time `seconds`; `changed` when its screen differs from the last one's.
  void Refreshed(double seconds, bool changed);
  // A frame of `bytes` was drawn.
  void Drawn(std::size_t bytes);

  // Bytes a second; 0 until a window's worth is known.
  double BytesPerSecond() const;

 private:
  std::deque<double> changes_;  // emulated times of the changes in the window
  std::deque<std::size_t> frames_;
  double first_ = -1;
  double last_ = 0;
};

}  // namespace player::terminal
