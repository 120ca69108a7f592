#include "player/terminal/link_estimate.h"

#include <algorithm>

namespace player::terminal {

LinkEstimate::Sent LinkEstimate::Sending(double now, bool nothingInFlight, bool appLimited) const {
  if (nothingInFlight) return {now, delivered_, now, now, appLimited};
  return {now, delivered_, deliveredAt_, answeredSentAt_, appLimited};
}

void LinkEstimate::Answered(const Sent& sent, std::size_t bytes, double now, bool maybeLate) {
  delivered_ += static_cast<double>(bytes);
  deliveredAt_ = now;
  answeredSentAt_ = sent.at;
  const double trip = now - sent.at;
  // A reply that may be a late one (it may answer for bytes sent long before) says nothing of a
  // measured link, and of an unmeasured one only its rate: the link must be measured before the
  // frames go whole again.
  if (maybeLate && rate_ > 0) return;
  if (!maybeLate && trip > 0 && (shortest_ == 0 || trip < shortest_)) shortest_ = trip;
  // Over the longer of the times the bytes took to go and to be answered for: replies that come
  // bunched together say nothing of a faster link.
  const double interval = std::max(now - sent.deliveredAt, sent.at - sent.answeredSentAt);
  const double bytesSince = delivered_ - sent.delivered;
  if (interval > 0 && bytesSince > 0) {
    const double rate = bytesSince / interval;
    // A sample of frames that went as fast as the screen changed says only that the link
    // carries at least that much.
    if (!sent.appLimited || rate > rate_) samples_.push_back({now, rate});
    if (!sent.appLimited) linkLimitedAt_ = now;
    const double window = std::max(RateWindowSeconds, 10 * shortest_);
    while (samples_.size() > 1 && samples_.front().at < now - window) samples_.pop_front();
    rate_ = 0;
    for (const Sample& sample : samples_) rate_ = std::max(rate_, sample.rate);
  }
  lastQueued_ = rate_ > 0 ? trip - shortest_ - static_cast<double>(bytes) / rate_ : 0;
}

bool LinkEstimate::linkLimited() const {
  return linkLimitedAt_ >= deliveredAt_ - std::max(RateWindowSeconds, 10 * shortest_);
}

double LinkEstimate::InFlightBytes(double frameSeconds) const {
  const bool queued = lastQueued_ > frameSeconds;
  return (queued ? 1.0 : 2.0) * rate_ * (shortest_ + frameSeconds);
}

}  // namespace player::terminal
