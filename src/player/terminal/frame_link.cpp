#include "player/terminal/frame_link.h"

#include <algorithm>

#include "player/terminal/version_query.h"

namespace player::terminal {

namespace {

constexpr std::string_view StatusRequest = "\x1b[5n";
constexpr std::string_view StatusReply = "\x1b[0n";

}  // namespace

void FrameLink::RequestSent(double now) {
  if (firstRequestAt_ < 0) firstRequestAt_ = now;
  requests_.push_back({now, 0});
}

void FrameLink::Probe(double now) {
  pending_.append(AttributesRequest);
  RequestSent(now);
  Push(now);
}

void FrameLink::Answered(int count, double now) {
  for (; count > 0; --count) {
    answers_ = Answers::Yes;
    if (requests_.empty()) continue;  // one given up on by Abandon
    const Request request = requests_.front();
    requests_.pop_front();
    if (waived_ > 0) --waived_;
    // The link was busy with this frame from when it was sent or the one before it arrived.
    const double busy = now - std::max(request.sentAt, lastAnswer_);
    if (request.bytes >= MeasuredFrameBytes && busy > 0) {
      const double sample = static_cast<double>(request.bytes) / busy;
      bytesPerSecond_ = bytesPerSecond_ == 0 ? sample : 0.7 * bytesPerSecond_ + 0.3 * sample;
    }
    roundTrip_ = now - request.sentAt;
    lastAnswer_ = now;
  }
}

double FrameLink::InFlightSeconds() const {
  if (bytesPerSecond_ == 0) return 0;
  std::size_t bytes = 0;
  for (const Request& request : requests_) bytes += request.bytes;
  return static_cast<double>(bytes) / bytesPerSecond_;
}

bool FrameLink::Ready(double now) {
  if (!pending_.empty() || device_.OutputQueued() > 0) return false;
  if (answers_ == Answers::Unknown && firstRequestAt_ >= 0 &&
      now - firstRequestAt_ > FirstAnswerSeconds) {
    answers_ = Answers::No;
  }
  if (answers_ == Answers::No || requests_.size() == waived_) return true;
  const Request& oldest = requests_[waived_];
  const double age = now - oldest.sentAt;
  if (age > std::max(LostRequestSeconds, 4 * InFlightSeconds())) {
    waived_ = requests_.size();
    return true;
  }
  return answers_ == Answers::Yes && roundTrip_ < FastRoundTripSeconds &&
         age < FastRoundTripSeconds;
}

void FrameLink::Send(std::string_view frame, double now) {
  pending_.append(frame);
  pending_.append(AttributesRequest);
  if (firstRequestAt_ < 0) firstRequestAt_ = now;
  requests_.push_back({now, frame.size() + AttributesRequest.size()});
  Push(now);
}

void FrameLink::SendLast(std::string_view bytes, double now) {
  last_ = true;
  if (answers_ != Answers::No) {
    pending_.append(StatusRequest);
    awaitingStatus_ = true;
    statusSeen_.clear();
  }
  pending_.append(bytes);
  Push(now);
}

void FrameLink::Read(std::string_view input) {
  if (!awaitingStatus_) return;
  statusSeen_.append(input);
  if (statusSeen_.find(StatusReply) != std::string::npos) {
    awaitingStatus_ = false;
  } else if (statusSeen_.size() > StatusReply.size()) {
    statusSeen_.erase(0, statusSeen_.size() - StatusReply.size());
  }
}

void FrameLink::Push(double now) {
  if (pending_.empty()) return;
  std::size_t allowed = pending_.size();
  if (bytesPerSecond_ > 0 && !last_) {
    // No faster than the link was measured to carry (and a quarter, so that a faster link shows):
    // bytes that wait here can still be dropped at the end; bytes the tty took cannot.
    const double rate = HeadroomFactor * bytesPerSecond_;
    const double burst = std::max(MinBurstBytes, BurstSeconds * rate);
    credit_ = std::min(credit_ + (now - lastPush_) * rate, burst);
    allowed = std::min(allowed, static_cast<std::size_t>(std::max(credit_, 0.0)));
  }
  lastPush_ = now;
  const std::size_t written = device_.WriteSome(std::string_view(pending_).substr(0, allowed));
  credit_ -= static_cast<double>(written);
  pending_.erase(0, written);
}

bool FrameLink::Behind(double now, double seconds) const {
  if (!pending_.empty()) return true;
  if (answers_ == Answers::No || requests_.empty()) return false;
  if (bytesPerSecond_ > 0) return InFlightSeconds() > seconds;
  return now - requests_.front().sentAt > seconds;
}

void FrameLink::Abandon() {
  pending_.clear();
  device_.DiscardOutput();
  requests_.clear();
  waived_ = 0;
}

}  // namespace player::terminal
