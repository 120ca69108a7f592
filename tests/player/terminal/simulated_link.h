// A terminal at the end of a link, on a virtual clock: the line takes bytes into a buffer of its
// own and passes them on at a rate, they reach the terminal a latency later, and the terminal
// answers each attributes and status request a latency after it arrives, in order. A reply may be
// lost, late or sent twice, and the terminal may stop reading for a while. Frames are told apart
// by a mark "@N;" the test puts at their end: a frame is on the screen when its mark arrives.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/terminal/terminal_line.h"

namespace player::terminal {

struct LinkShape {
  double bytesPerSecond = 0;  // 0: no limit
  double oneWaySeconds = 0;
  std::size_t lineBuffer = 4096;  // what the line takes before it pushes back
  // The n-th request's reply (from 0, in the order sent): lost, or sent this much later.
  std::function<bool(int)> lost = [](int) { return false; };
  std::function<double(int)> late = [](int) { return 0.0; };
  std::function<bool(int)> duplicated = [](int) { return false; };
  // A late reply holds back those after it, as a terminal busy for a moment does; otherwise the
  // others pass it.
  bool lateHoldsBack = false;
  double stopsReadingAt = -1;  // the terminal takes nothing from then...
  double stopsReadingFor = 0;  // ...for this long
};

class SimulatedLink : public TerminalLine {
 public:
  enum class Reply { Attributes, Status };
  struct Arrival {
    double at;
    Reply reply;
  };
  struct Shown {
    double at;
    int frame;
  };

  SimulatedLink(const LinkShape& shape, const double& now) : shape_(shape), now_(now) {}

  std::size_t WriteSome(std::string_view bytes) override;
  int OutputQueued() const override { return 0; }  // as a pseudo-terminal: it cannot tell
  void DiscardOutput() override;

  // The replies that have reached the player by now, oldest first, taken.
  std::vector<Reply> TakeReplies();
  // When the next reply reaches the player; a huge number when none is on the way.
  double NextReplyAt() const;
  const std::vector<Shown>& shown() const { return shown_; }
  // Replies still on the way.
  std::size_t RepliesOnTheWay() const { return replies_.size(); }

 private:
  struct Byte {
    double leaves;  // the line
    char value;
  };
  void Arrive(const Byte& byte);
  void Settle();  // takes in what has reached the terminal by now

  LinkShape shape_;
  const double& now_;
  std::deque<Byte> line_;  // written, not yet on the screen
  double lastLeaves_ = 0;
  std::string recent_;
  int requests_ = 0;
  std::deque<Arrival> replies_;  // by time
  std::vector<Shown> shown_;
  std::string mark_;
  bool inMark_ = false;
};

}  // namespace player::terminal
