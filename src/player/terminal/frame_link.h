// Frames on their way to the terminal, which may be slower or further away than the emulated
// screen: the player never waits for it. Every frame (over a slow link, every slice of one) goes
// with an attributes request behind it, and its reply says the terminal has taken it. What is in
// flight is kept to what the link carries in a round trip (LinkEstimate), so that a distant fast
// link is kept full and a slow one queues no more than the next frame's own time and a round trip;
// a frame that finds the link full is not sent, and the next shows the screen as it is by then.
// A reply that does not come is waited for once: then every request before is given up on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "player/terminal/link_estimate.h"
#include "player/terminal/terminal_line.h"

namespace player::terminal {

class FrameLink {
 public:
  // A terminal that has not answered its first request in this long is taken not to answer.
  static constexpr double FirstAnswerSeconds = 2.0;
  // How long the link may stay quiet (no reply since the oldest request went, or since the last
  // reply) before every request in flight is given up on: twice what they should take, the round
  // trip and their bytes' time, within these bounds.
  static constexpr double ShortestLossWait = 0.3;
  static constexpr double LongestLossWait = 2.0;
  // After that, for so long a reply may be a late one for a request given up on: it frees the
  // next request, but says nothing of the round trip.
  static constexpr double LateReplySeconds = 10.0;
  // A link measured slower than this gets frames in slices of about what it carries in
  // SliceSeconds, and at least SliceBytes (a slice ends before the next escape): the end, which
  // must wait for the slice on the way, waits no longer than that, and a slice's own requests and
  // update marks (some 20 bytes) stay a small part of it.
  static constexpr double SlowLinkBytesPerSecond = 50'000;
  static constexpr double SliceSeconds = 0.25;
  static constexpr std::size_t SliceBytes = 64;
  // Over a slow link no more than this much of its time beyond the shortest round trip is in
  // flight when a slice goes: the end waits for what is in flight (a pseudo-terminal's buffer is
  // not flushed).
  static constexpr double SlowLinkInFlightSeconds = 2 * SliceSeconds;
  // Once a reply was given up on before the link was measured (the first frame may take seconds
  // over a serial line), frames go in slices of this much until it is, so that the next reply
  // comes soon over the slowest link (2400 baud: two seconds) and says what it carries, while a
  // fast one gets no flood of small updates.
  static constexpr std::size_t UnmeasuredSliceBytes = 512;
  // What the loss wait takes the link to carry at least, until it is measured.
  static constexpr double SlowestBytesPerSecond = 240;
  // About the time from one frame of the intro to the next (the glow's is 41 ms): what the link
  // carries in that long more than a round trip's worth may be in flight.
  static constexpr double FrameSeconds = 0.05;

  explicit FrameLink(TerminalLine& line) : line_(line) {}

  // An attributes request went out at host time `now` behind `bytes` of no frame (the start-up
  // questions): its reply is the link's first measure.
  void RequestSent(double now, std::size_t bytes = 0);
  // Sends an attributes request alone, so that the first answer does not wait for a frame.
  void Probe(double now);
  // The terminal answered `count` attributes requests, at `now`.
  void Answered(int count, double now);
  // The terminal answered `count` status requests.
  void StatusAnswered(int count = 1) { statusAwaited_ = std::max(0, statusAwaited_ - count); }

  // Whether the next frame may go: all of the last has left, and the link has room.
  bool Ready(double now);
  // Sends `frame` with an attributes request behind it; unless `waits`, without waiting for room.
  void Send(std::string_view frame, double now, bool waits = true);
  // Sends the last bytes of a run, with a status request before them: its reply, the last the
  // terminal sends, says every earlier reply is in, so that none is left for the shell to read as
  // typed, and that the screen is at the last bytes. After Closing, over a measured link, the
  // request goes behind them, and only where its reply should be in by `repliesBy`, when the modes
  // go back: the end then waits until the terminal has taken the last frame.
  void SendLast(std::string_view bytes, double now, double repliesBy = 1e300);
  bool AwaitingLastReply() const { return statusAwaited_ > 0; }
  // The run is ending, the modes going back at `repliesBy`: the status request goes ahead of the
  // next bytes sent, or alone where its reply would not be in by then otherwise, so that its reply
  // comes back while the program winds down, and nothing sent from now on but the last bytes asks
  // for another reply. What waits here unsent is dropped (ended first where it was cut off).
  void Closing(double now, double repliesBy = 1e300);
  // Writes what waits, as far as the line takes it now and the link has room.
  void Push(double now);
  bool Idle() const { return pending_.empty(); }

  // Whether what was sent may still need more than `seconds` to reach the screen.
  bool Behind(double now, double seconds) const;
  // Forgets what waits here and in the line. A frame may have been cut off on the way.
  void Abandon();

  // What the link was measured to carry, in bytes a second; 0 until measured.
  double bytesPerSecond() const { return estimate_.bytesPerSecond(); }
  // The shortest round trip measured; 0 until measured.
  double roundTripSeconds() const { return estimate_.roundTripSeconds(); }

 private:
  enum class Answers { Unknown, Yes, No };
  struct Request {
    LinkEstimate::Sent sent;
    std::size_t bytes;  // of the slice it ends
  };
  struct Slice {
    std::size_t bytes;  // left to write
    bool request;       // ends in an attributes request
    bool waits;         // for room on the link
  };
  std::size_t InFlightBytes() const;
  // What is in flight with what was given up on and may still be on the way at `now`.
  double InFlightBytesAt(double now) const;
  double InFlightSeconds() const;
  // Whether frames go in slices.
  bool Sliced() const;
  std::size_t SliceLength() const;
  bool HasRoom(double now);
  // Twice what a reply to a request behind `bytes` more should take, as for a lost reply.
  double ReplySeconds(std::size_t bytes) const;
  void GiveUpIfLost(double now);

  TerminalLine& line_;
  LinkEstimate estimate_;
  std::string pending_;
  std::deque<Request> requests_;  // not yet answered, oldest first
  Answers answers_ = Answers::Unknown;
  double firstRequestAt_ = -1;
  double lastAnswerAt_ = 0;
  double lateRepliesUntil_ = 0;
  // Given up on, the requests' bytes are still on the way: until then at the rate measured.
  double givenUpGoneAt_ = 0;
  bool gaveUp_ = false;       // on a reply, at least once
  bool heldBack_ = false;     // a frame found no room since the last went
  std::deque<Slice> slices_;  // of pending_
  bool sliceStarted_ = false;
  int statusAwaited_ = 0;     // replies to status requests
  bool statusAhead_ = false;  // the close's status request, ahead of the next bytes
  double repliesBy_ = 0;      // the close's deadline
  bool closing_ = false;
};

}  // namespace player::terminal
