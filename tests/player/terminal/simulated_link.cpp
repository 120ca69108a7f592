#include "simulated_link.h"

#include <algorithm>

namespace player::terminal {

namespace {

// Spelt out here, not taken from the player's headers: what a terminal recognises.
constexpr std::string_view Attributes = "\x1b[c";
constexpr std::string_view Status = "\x1b[5n";

}  // namespace

std::size_t SimulatedLink::WriteSome(std::string_view bytes) {
  Settle();
  std::size_t taken = 0;
  for (const char value : bytes) {
    // Bytes still in the line, not yet passed on, fill its buffer.
    const auto passed = std::upper_bound(line_.begin(), line_.end(), now_,
                                         [](double t, const Byte& b) { return t < b.leaves; });
    if (static_cast<std::size_t>(line_.end() - passed) >= shape_.lineBuffer) break;
    double leaves = std::max(now_, lastLeaves_);
    if (shape_.bytesPerSecond > 0) leaves += 1 / shape_.bytesPerSecond;
    const double stop = shape_.stopsReadingAt;
    if (stop >= 0 && leaves >= stop && leaves < stop + shape_.stopsReadingFor) {
      leaves = stop + shape_.stopsReadingFor;
    }
    lastLeaves_ = leaves;
    line_.push_back({leaves, value});
    ++taken;
  }
  return taken;
}

void SimulatedLink::DiscardOutput() {
  Settle();
  while (!line_.empty() && line_.back().leaves > now_) line_.pop_back();
  lastLeaves_ = std::min(lastLeaves_, now_);
}

void SimulatedLink::Settle() {
  while (!line_.empty() && line_.front().leaves + shape_.oneWaySeconds <= now_) {
    Arrive(line_.front());
    line_.pop_front();
  }
}

void SimulatedLink::Arrive(const Byte& byte) {
  const double at = byte.leaves + shape_.oneWaySeconds;
  recent_.push_back(byte.value);
  if (recent_.size() > 8) recent_.erase(0, recent_.size() - 8);
  const bool attributes = recent_.ends_with(Attributes);
  if (attributes || recent_.ends_with(Status)) {
    const int n = requests_++;
    if (!shape_.lost(n)) {
      const Reply reply = attributes ? Reply::Attributes : Reply::Status;
      double back = at + shape_.oneWaySeconds + shape_.late(n);
      if (shape_.lateHoldsBack && !replies_.empty()) back = std::max(back, replies_.back().at);
      for (int copies = shape_.duplicated(n) ? 2 : 1; copies > 0; --copies) {
        // In order, unless one is made late on purpose.
        auto place = std::upper_bound(replies_.begin(), replies_.end(), back,
                                      [](double t, const Arrival& a) { return t < a.at; });
        replies_.insert(place, {back, reply});
      }
    }
  }
  if (byte.value == '@') {
    inMark_ = true;
    mark_.clear();
  } else if (inMark_ && byte.value == ';') {
    inMark_ = false;
    shown_.push_back({at, std::stoi(mark_)});
  } else if (inMark_) {
    mark_.push_back(byte.value);
  }
}

std::vector<SimulatedLink::Reply> SimulatedLink::TakeReplies() {
  Settle();
  std::vector<Reply> taken;
  while (!replies_.empty() && replies_.front().at <= now_) {
    taken.push_back(replies_.front().reply);
    replies_.pop_front();
  }
  return taken;
}

double SimulatedLink::NextReplyAt() const {
  return replies_.empty() ? 1e300 : replies_.front().at;
}

}  // namespace player::terminal
