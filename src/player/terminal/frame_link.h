// Frames on their way to the terminal, which may be slower than the emulated screen: the player
// never waits for it. A frame goes with an attributes request behind it (over a slow link, in
// slices, each with its request), and the next only once the terminal has answered for the last
// (unless it has shown that it does not answer): what the terminal has not taken waits here for
// the next turn, and at most a frame, or over a slow link a slice, is on the way. The next frame
// goes once the last has left: nothing of it waiting here and the tty's queue empty. A frame not
// sent is not kept: the next one shows the screen as it is by then.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "player/terminal/terminal_device.h"

namespace player::terminal {

class FrameLink {
 public:
  // A terminal that answers faster than this may have what it carries in that long in flight, so
  // that a reply a little late drops no frame on a fast terminal.
  static constexpr double FastRoundTripSeconds = 0.1;
  // A terminal that has not answered its first request in this long is taken not to answer.
  static constexpr double FirstAnswerSeconds = 2.0;
  // A request unanswered for this long (or four times what the bytes in flight should take) is
  // given up on, and frames go on.
  static constexpr double LostRequestSeconds = 5.0;
  // A link measured slower than this gets frames in slices of about what it carries in
  // SliceSeconds, and at least SliceBytes (a slice ends before the next escape): the end, which
  // must wait for the slice on the way, waits no longer than that, and a slice's own requests and
  // update marks (some 20 bytes) stay a small part of it.
  static constexpr double SlowLinkBytesPerSecond = 50'000;
  static constexpr double SliceSeconds = 0.25;
  static constexpr std::size_t SliceBytes = 64;
  // Frames smaller than this say more about the link's delay than its speed.
  static constexpr std::size_t MeasuredFrameBytes = 1024;

  explicit FrameLink(TerminalDevice& device) : device_(device) {}

  // An attributes request went out at host time `now` with no frame before it (the start-up
  // question).
  void RequestSent(double now);
  // Sends an attributes request alone, so that the first answer does not wait for a frame.
  void Probe(double now);
  // The terminal answered `count` attributes requests, at `now`.
  void Answered(int count, double now);

  // Whether the next frame may go.
  bool Ready(double now);
  // Sends `frame` with an attributes request behind it; unless `waits`, without waiting for the
  // terminal's answers to what went before.
  void Send(std::string_view frame, double now, bool waits = true);
  // Sends the last bytes of a run, with a status request before them: its reply, the last the
  // terminal sends, says every earlier reply is in, so that none is left for the shell to read as
  // typed, and that the screen is at the last bytes.
  void SendLast(std::string_view bytes, double now);
  // Looks for the status reply in what the terminal sent.
  void Read(std::string_view input);
  bool AwaitingLastReply() const { return awaitingStatus_; }
  // Writes what waits, as far as the terminal takes it now and has answered for.
  void Push(double now);
  bool Idle() const { return pending_.empty(); }

  // Whether what was sent may still need more than `seconds` to reach the screen.
  bool Behind(double now, double seconds) const;
  // Forgets what waits here and in the tty. A frame may have been cut off on the way.
  void Abandon();

  // What the link was measured to carry, in bytes a second; 0 until measured.
  double bytesPerSecond() const { return bytesPerSecond_; }

 private:
  enum class Answers { Unknown, Yes, No };
  struct Request {
    double sentAt;
    std::size_t bytes;  // of the slice it ends
  };
  struct Slice {
    std::size_t bytes;  // left to write
    bool request;       // ends in an attributes request
    bool waits;         // for the answers to what went before
  };
  double InFlightSeconds() const;
  std::size_t SliceLength() const;
  // Whether the terminal has answered for what went before, as far as it is waited for.
  bool Clear(double now);

  TerminalDevice& device_;
  std::string pending_;
  std::deque<Request> requests_;  // not yet answered, oldest first
  std::size_t waived_ = 0;        // of the oldest, given up on: the next frame waits for none
  Answers answers_ = Answers::Unknown;
  double firstRequestAt_ = -1;
  double lastAnswer_ = 0;
  double roundTrip_ = 0;
  double quickest_ = 1e9;
  double bytesPerSecond_ = 0;
  std::deque<Slice> slices_;  // of pending_
  bool sliceStarted_ = false;
  bool awaitingStatus_ = false;
  std::string statusSeen_;  // the end of what was read, for a reply split across reads
};

}  // namespace player::terminal
