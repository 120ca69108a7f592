// Frames on their way to the terminal, which may be slower than the emulated screen: the player
// never waits for it. What the terminal does not take at once waits here for the next turn, and
// the next frame goes only once the last has left: nothing of it waiting here, the tty's queue
// empty and, unless the terminal has shown that it does not answer, the attributes request sent
// behind it answered. A frame not sent is not kept: the next one shows the screen as it is by then.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "player/terminal/terminal_device.h"

namespace player::terminal {

class FrameLink {
 public:
  // A terminal that answers faster than this may have frames of that long in flight, so that a
  // reply a little late drops no frame on a fast terminal.
  static constexpr double FastRoundTripSeconds = 0.1;
  // A terminal that has not answered its first request in this long is taken not to answer.
  static constexpr double FirstAnswerSeconds = 2.0;
  // A request unanswered for this long (or four times what the bytes in flight should take) is
  // given up on, and frames go on.
  static constexpr double LostRequestSeconds = 5.0;
  // Frames smaller than this say more about the link's delay than its speed.
  static constexpr std::size_t MeasuredFrameBytes = 1024;
  // Writes go at most this much faster than the link was measured to carry, with bursts of this
  // long's worth, or this many bytes.
  static constexpr double HeadroomFactor = 1.25;
  static constexpr double BurstSeconds = 0.1;
  static constexpr double MinBurstBytes = 512;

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
  // Sends `frame` with an attributes request behind it.
  void Send(std::string_view frame, double now);
  // Sends the last bytes of a run, with a status request before them: its reply, the last the
  // terminal sends, says every earlier reply is in, so that none is left for the shell to read as
  // typed, and that the screen is at the last bytes.
  void SendLast(std::string_view bytes, double now);
  // Looks for the status reply in what the terminal sent.
  void Read(std::string_view input);
  bool AwaitingLastReply() const { return awaitingStatus_; }
  // Writes what waits, as far as the terminal takes it now and the link's measured speed allows.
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
    std::size_t bytes;  // of the frame before it
  };
  double InFlightSeconds() const;

  TerminalDevice& device_;
  std::string pending_;
  std::deque<Request> requests_;  // not yet answered, oldest first
  std::size_t waived_ = 0;        // of the oldest, given up on: the next frame waits for none
  Answers answers_ = Answers::Unknown;
  double firstRequestAt_ = -1;
  double lastAnswer_ = 0;
  double roundTrip_ = 0;
  double bytesPerSecond_ = 0;
  double credit_ = 0;  // bytes that may be written now
  bool last_ = false;  // the last bytes: nothing will be dropped any more
  double lastPush_ = 0;
  bool awaitingStatus_ = false;
  std::string statusSeen_;  // the end of what was read, for a reply split across reads
};

}  // namespace player::terminal
