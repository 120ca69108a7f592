#include "player/terminal/frame_link.h"

#include <algorithm>

#include "player/terminal/frame_writer.h"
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
  device_.Write(AttributesRequest);
  RequestSent(now);
}

void FrameLink::Answered(int count, double now) {
  for (; count > 0; --count) {
    answers_ = Answers::Yes;
    if (requests_.empty()) continue;  // one given up on by Abandon
    const Request request = requests_.front();
    requests_.pop_front();
    if (waived_ > 0) --waived_;
    roundTrip_ = now - request.sentAt;
    // The link was busy with these bytes from when they were sent or the ones before arrived,
    // less the terminal's own delay, the quickest round trip seen.
    const double busy = now - std::max(request.sentAt, lastAnswer_) - quickest_;
    if (request.bytes >= MeasuredFrameBytes) {
      const double sample = static_cast<double>(request.bytes) / std::max(busy, 0.001);
      bytesPerSecond_ = bytesPerSecond_ == 0 ? sample : 0.7 * bytesPerSecond_ + 0.3 * sample;
    }
    quickest_ = std::min(quickest_, roundTrip_);
    lastAnswer_ = now;
  }
}

double FrameLink::InFlightSeconds() const {
  if (bytesPerSecond_ == 0) return 0;
  std::size_t bytes = 0;
  for (const Request& request : requests_) bytes += request.bytes;
  return static_cast<double>(bytes) / bytesPerSecond_;
}

std::size_t FrameLink::SliceLength() const {
  return std::max(SliceBytes, static_cast<std::size_t>(bytesPerSecond_ * SliceSeconds));
}

bool FrameLink::Clear(double now) {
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
  // A fast terminal may have what it carries in that time on the way, a slice at least.
  std::size_t bytes = 0;
  for (std::size_t i = waived_; i < requests_.size(); ++i) bytes += requests_[i].bytes;
  const double carried =
      std::max(static_cast<double>(SliceLength()), bytesPerSecond_ * FastRoundTripSeconds);
  return answers_ == Answers::Yes && roundTrip_ < FastRoundTripSeconds &&
         age < FastRoundTripSeconds && static_cast<double>(bytes) < carried;
}

bool FrameLink::Ready(double now) {
  return pending_.empty() && device_.OutputQueued() == 0 && Clear(now);
}

void FrameLink::Send(std::string_view frame, double now, bool waits) {
  // Over a slow link a frame goes in slices, each a synchronized update of its own (a terminal may
  // answer nothing until an update ends), cut before an escape so that no sequence is split.
  const bool slow = bytesPerSecond_ > 0 && bytesPerSecond_ < SlowLinkBytesPerSecond;
  while (!frame.empty()) {
    std::size_t cut = frame.size();
    const std::size_t length = SliceLength();
    if (slow && frame.size() > length + EndUpdate.size()) {
      // The last escape within the length, so that a slice is no longer than that, unless that
      // would leave it under half of it (24-bit colours take some 40 bytes).
      std::size_t escape = frame.rfind('\x1b', length);
      if (escape == std::string_view::npos || escape < length / 2)
        escape = frame.find('\x1b', length);
      if (escape != std::string_view::npos && escape + EndUpdate.size() < frame.size()) {
        cut = escape;
      }
    }
    const std::size_t before = pending_.size();
    pending_.append(frame.substr(0, cut));
    frame.remove_prefix(cut);
    if (!frame.empty()) {
      pending_.append(EndUpdate);
      pending_.append(AttributesRequest);
      pending_.append(BeginUpdate);
    } else {
      pending_.append(AttributesRequest);
    }
    slices_.push_back({pending_.size() - before, true, waits});
    waits = true;
  }
  Push(now);
}

void FrameLink::SendLast(std::string_view bytes, double now) {
  std::string last;
  if (answers_ != Answers::No) {
    last = StatusRequest;
    awaitingStatus_ = true;
    statusSeen_.clear();
  }
  last.append(bytes);
  pending_.append(last);
  slices_.push_back({last.size(), false, false});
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
  while (!slices_.empty()) {
    Slice& slice = slices_.front();
    if (!sliceStarted_) {
      // A slice goes once the terminal has answered for the one before it: what it has not
      // taken stays here, where the end can still drop it.
      if (slice.waits && !Clear(now)) return;
      if (slice.request) {
        if (firstRequestAt_ < 0) firstRequestAt_ = now;
        requests_.push_back({now, slice.bytes});
      }
      sliceStarted_ = true;
    }
    const std::size_t written =
        device_.WriteSome(std::string_view(pending_).substr(0, slice.bytes));
    pending_.erase(0, written);
    slice.bytes -= written;
    if (slice.bytes > 0) return;
    slices_.pop_front();
    sliceStarted_ = false;
  }
}

bool FrameLink::Behind(double now, double seconds) const {
  if (!pending_.empty()) return true;
  if (answers_ == Answers::No || requests_.empty()) return false;
  if (bytesPerSecond_ > 0) return InFlightSeconds() > seconds;
  return now - requests_.front().sentAt > seconds;
}

void FrameLink::Abandon() {
  pending_.clear();
  slices_.clear();
  sliceStarted_ = false;
  device_.DiscardOutput();
  requests_.clear();
  waived_ = 0;
}

}  // namespace player::terminal
