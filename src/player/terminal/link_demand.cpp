#include "player/terminal/link_demand.h"

#include <numeric>

namespace player::terminal {

namespace {

constexpr std::size_t FramesWeighed = 16;

}  // namespace

void LinkDemand::Refreshed(double seconds, bool changed) {
  if (first_ < 0) first_ = seconds;
  last_ = seconds;
  if (changed) changes_.push_back(seconds);
  while (!changes_.empty() && changes_.front() < seconds - WindowSeconds) changes_.pop_front();
}

void LinkDemand::Drawn(std::size_t bytes) {
  frames_.push_back(bytes);
  if (frames_.size() > FramesWeighed) frames_.pop_front();
}

double LinkDemand::BytesPerSecond() const {
  if (frames_.empty() || last_ - first_ < WindowSeconds) return 0;
  const double meanFrame =
      static_cast<double>(std::accumulate(frames_.begin(), frames_.end(), std::size_t{0})) /
      static_cast<double>(frames_.size());
  return meanFrame * static_cast<double>(changes_.size()) / WindowSeconds;
}

}  // namespace player::terminal
