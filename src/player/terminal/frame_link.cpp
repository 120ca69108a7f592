#include "player/terminal/frame_link.h"

#include <algorithm>
#include <utility>

#include "player/terminal/frame_writer.h"
#include "player/terminal/link_requests.h"

namespace player::terminal {

void FrameLink::RequestSent(double now, std::size_t bytes) {
  if (firstRequestAt_ < 0) firstRequestAt_ = now;
  requests_.push_back({estimate_.Sending(now, requests_.empty(), true), bytes});
}

void FrameLink::Probe(double now) {
  line_.WriteSome(AttributesRequest);
  RequestSent(now);
}

void FrameLink::Answered(int count, double now) {
  for (; count > 0; --count) {
    answers_ = Answers::Yes;
    lastAnswerAt_ = now;
    // None in flight: a reply to one given up on, or one the terminal sent twice.
    if (requests_.empty()) continue;
    // A reply far later than the requests in flight make it is more likely the next request's,
    // this one's lost: the terminal answers in order, but a reply may be lost on the way.
    const double expected = roundTripSeconds() + InFlightSeconds();
    if (requests_.size() > 1 && roundTripSeconds() > 0 &&
        now - requests_.front().sent.at > 1.5 * expected + FrameSeconds &&
        now - requests_[1].sent.at >= 0.9 * roundTripSeconds()) {
      requests_.pop_front();
    }
    const Request request = requests_.front();
    requests_.pop_front();
    estimate_.Answered(request.sent, request.bytes, now, now < lateRepliesUntil_);
  }
}

std::size_t FrameLink::InFlightBytes() const {
  std::size_t bytes = 0;
  for (const Request& request : requests_) bytes += request.bytes;
  return bytes;
}

double FrameLink::InFlightBytesAt(double now) const {
  const double rate = bytesPerSecond() > 0 ? bytesPerSecond() : SlowestBytesPerSecond;
  return static_cast<double>(InFlightBytes()) + rate * std::max(givenUpGoneAt_ - now, 0.0);
}

double FrameLink::InFlightSeconds() const {
  const double rate = bytesPerSecond() > 0 ? bytesPerSecond() : SlowestBytesPerSecond;
  return static_cast<double>(InFlightBytes()) / rate;
}

bool FrameLink::Sliced() const {
  // Slow as measured by frames it held back: frames that went as the screen changed say more of
  // the terminal's delay than of the link's speed.
  if (bytesPerSecond() > 0) {
    return bytesPerSecond() < SlowLinkBytesPerSecond && estimate_.linkLimited();
  }
  return gaveUp_;
}

std::size_t FrameLink::SliceLength() const {
  if (bytesPerSecond() == 0) return UnmeasuredSliceBytes;
  return std::max(SliceBytes, static_cast<std::size_t>(bytesPerSecond() * SliceSeconds));
}

void FrameLink::GiveUpIfLost(double now) {
  // Until the first reply, FirstAnswerSeconds decides.
  if (requests_.empty() || roundTripSeconds() == 0) return;
  const double due = roundTripSeconds() + InFlightSeconds();
  // A measured link's bytes in flight are waited for, however long they take on it.
  const double measured = bytesPerSecond() > 0 ? 1.5 * InFlightSeconds() : 0;
  const double wait = std::max(std::clamp(2 * due, ShortestLossWait, LongestLossWait), measured);
  // Quiet since the oldest went, or since the last reply: the terminal answers in order.
  if (now - std::max(requests_.front().sent.at, lastAnswerAt_) <= wait) return;
  givenUpGoneAt_ = std::max(givenUpGoneAt_, now) + InFlightSeconds();
  requests_.clear();
  lateRepliesUntil_ = now + LateReplySeconds;
  gaveUp_ = true;
}

bool FrameLink::HasRoom(double now) {
  if (answers_ == Answers::Unknown && firstRequestAt_ >= 0 &&
      now - firstRequestAt_ > FirstAnswerSeconds) {
    answers_ = Answers::No;
  }
  if (answers_ == Answers::No) return true;
  GiveUpIfLost(now);
  if (requests_.empty() && now >= givenUpGoneAt_) return true;
  // Until the first reply, one request at a time.
  if (bytesPerSecond() == 0) return false;
  const double inFlight = InFlightBytesAt(now);
  if (!Sliced()) return inFlight <= estimate_.InFlightBytes(FrameSeconds);
  // Over a slow link a request's round trip is mostly the bytes ahead of it on the link: that
  // round trip is not let grow what may be in flight past the shortest and two slices' time.
  const double slices = bytesPerSecond() * (roundTripSeconds() + SlowLinkInFlightSeconds);
  // A slice's reply answers for all of it at once: where the round trip is long beside a slice,
  // one more may be on the way meanwhile, so that the link is not left idle while it comes back.
  const double more =
      std::min(static_cast<double>(SliceLength()), bytesPerSecond() * roundTripSeconds());
  return inFlight <= std::min(estimate_.InFlightBytes(FrameSeconds) + more, slices);
}

bool FrameLink::Ready(double now) {
  const bool ready = pending_.empty() && line_.OutputQueued() == 0 && HasRoom(now);
  heldBack_ = heldBack_ || !ready;
  return ready;
}

void FrameLink::Send(std::string_view frame, double now, bool waits) {
  // Over a slow link a frame goes in slices, each a synchronized update of its own (a terminal may
  // answer nothing until an update ends), cut before an escape so that no sequence is split.
  const bool slow = Sliced();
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
    if (std::exchange(statusAhead_, false)) pending_.append(StatusRequest);
    pending_.append(frame.substr(0, cut));
    frame.remove_prefix(cut);
    if (!frame.empty()) {
      pending_.append(EndUpdate);
      if (!closing_) pending_.append(AttributesRequest);
      pending_.append(BeginUpdate);
    } else if (!closing_) {
      pending_.append(AttributesRequest);
    }
    slices_.push_back({pending_.size() - before, !closing_, waits && !closing_});
    waits = true;
  }
  Push(now);
}

void FrameLink::Closing(double now, double repliesBy) {
  if (closing_) return;
  closing_ = true;
  std::string out;
  if (sliceStarted_) out = std::string(Cancel) + std::string(EndUpdate);
  pending_.clear();
  slices_.clear();
  sliceStarted_ = false;
  // The request goes ahead of the next bytes, not alone, while its reply still has time to come
  // back: a terminal may answer a request alone with a frame that changes nothing, and one (foot,
  // in a compositor that answers no frame callback for it) then holds every later frame until
  // something else changes its screen.
  if (answers_ != Answers::No) {
    statusAhead_ = true;
    ++statusAwaited_;
    repliesBy_ = repliesBy;
  }
  pending_ = out;
  if (!out.empty()) slices_.push_back({out.size(), false, false});
  Push(now);
}

void FrameLink::SendLast(std::string_view bytes, double now, double repliesBy) {
  // Ahead of them: the close's request, counted when it was made, or one of their own.
  std::string last;
  const bool closeAsked = std::exchange(statusAhead_, false);
  const bool asks = !closing_ && answers_ != Answers::No;
  if (asks) ++statusAwaited_;
  if (asks || closeAsked) last = StatusRequest;
  last.append(bytes);
  if (closing_ && answers_ == Answers::Yes && roundTripSeconds() > 0) {
    // And behind them: the close's reply may have come before they went, and then says nothing
    // of them. Only where the reply should be in by the time the modes go back.
    if (now + ReplySeconds(last.size() + StatusRequest.size()) <= repliesBy) {
      last += StatusRequest;
      ++statusAwaited_;
    }
  }
  pending_.append(last);
  slices_.push_back({last.size(), false, false});
  Push(now);
}

double FrameLink::ReplySeconds(std::size_t bytes) const {
  const double rate = bytesPerSecond() > 0 ? bytesPerSecond() : SlowestBytesPerSecond;
  const double due =
      roundTripSeconds() + InFlightSeconds() + static_cast<double>(pending_.size() + bytes) / rate;
  return 2 * due;
}

void FrameLink::Push(double now) {
  // The close's request goes alone once it would otherwise not be answered in time, or where the
  // link was not measured.
  if (statusAhead_ && (answers_ != Answers::Yes || roundTripSeconds() == 0 ||
                       now + ReplySeconds(StatusRequest.size()) > repliesBy_)) {
    statusAhead_ = false;
    pending_.append(StatusRequest);
    slices_.push_back({StatusRequest.size(), false, false});
  }
  while (!slices_.empty()) {
    Slice& slice = slices_.front();
    if (!sliceStarted_) {
      // A slice goes once the link has room for it: what it has not taken stays here, where the
      // end can still drop it.
      if (slice.waits && !HasRoom(now)) return;
      if (slice.request) {
        if (firstRequestAt_ < 0) firstRequestAt_ = now;
        requests_.push_back({estimate_.Sending(now, requests_.empty(), !heldBack_), slice.bytes});
        heldBack_ = false;
      }
      sliceStarted_ = true;
    }
    const std::size_t written = line_.WriteSome(std::string_view(pending_).substr(0, slice.bytes));
    pending_.erase(0, written);
    slice.bytes -= written;
    if (slice.bytes > 0) return;
    slices_.pop_front();
    sliceStarted_ = false;
  }
}

bool FrameLink::Behind(double now, double seconds) const {
  if (!pending_.empty()) return true;
  if (answers_ == Answers::No) return false;
  if (givenUpGoneAt_ - now > seconds) return true;
  if (requests_.empty()) return false;
  if (bytesPerSecond() > 0) return InFlightSeconds() > seconds;
  return now - requests_.front().sent.at > seconds;
}

void FrameLink::Abandon() {
  pending_.clear();
  slices_.clear();
  sliceStarted_ = false;
  line_.DiscardOutput();
  requests_.clear();
}

}  // namespace player::terminal
