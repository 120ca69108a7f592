// What the link to the terminal carries, measured from the replies to the requests sent behind
// frames as a congestion controller measures it from acknowledgements: the rate bytes were
// delivered at (the highest of late) and the shortest round trip. Their product is what the link
// holds in flight when full; anything more only waits in a queue on the way.
#pragma once

#include <cstddef>
#include <deque>

namespace player::terminal {

class LinkEstimate {
 public:
  // What a request's sample needs to know of the moment it was sent.
  struct Sent {
    double at = 0;
    double delivered = 0;       // bytes answered for by then
    double deliveredAt = 0;     // when the last of them was, or `at` with nothing in flight
    double answeredSentAt = 0;  // when the request of that reply was sent, or `at`
    bool appLimited = true;     // the frames went as fast as the screen changed, not held back
  };

  // Delivery rates are kept this long, or ten round trips where that is longer.
  static constexpr double RateWindowSeconds = 2.0;

  // A request leaves at `now`; `nothingInFlight` when every one before it was answered.
  Sent Sending(double now, bool nothingInFlight, bool appLimited) const;
  // Its reply came at `now`, answering for `bytes`. `maybeLate` where the reply may be a late one
  // for a request given up on: then it gives no round trip, and no rate of a measured link.
  void Answered(const Sent& sent, std::size_t bytes, double now, bool maybeLate);

  // Bytes a second; 0 until measured.
  double bytesPerSecond() const { return rate_; }
  // Whether a sample of late (the rate's window) was of frames the link held back: the rate is
  // the link's own, not the screen's.
  bool linkLimited() const;
  // The shortest round trip seen; 0 until one was.
  double roundTripSeconds() const { return shortest_; }
  // What may be in flight when the next frame goes: what the link carries in a round trip and the
  // time to the next frame; twice that while the last reply found no queue on the way (it took
  // less than that time longer than the shortest round trip and its own bytes' time), so that a
  // link whose rate was not yet reached is found out in a few round trips.
  double InFlightBytes(double frameSeconds) const;

 private:
  struct Sample {
    double at;
    double rate;
  };
  double delivered_ = 0;
  double deliveredAt_ = 0;
  double answeredSentAt_ = 0;
  std::deque<Sample> samples_;
  double rate_ = 0;
  double shortest_ = 0;
  double lastQueued_ = 0;
  double linkLimitedAt_ = -1e300;  // the last such sample  // seconds the last reply was later than
                                   // the link alone makes it
};

}  // namespace player::terminal
