// Everything the terminal sends, read in one place: the replies picked out for their consumers
// (the frame link, the choice of mode), the rest decoded into the PC's keys. Input may arrive
// split anywhere; the start of a sequence waits UnfinishedSequenceSeconds for its rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/terminal/key_decoder.h"
#include "player/terminal/terminal_replies.h"

namespace player::terminal {

class TerminalInput {
 public:
  // Takes `bytes`, read at host time `now`.
  void Take(std::string_view bytes, double now);
  // What waited for its rest long enough counts as typed.
  void Expire(double now);

  // The keys typed since the last call (CtrlBreakKey for the break).
  std::vector<std::uint16_t> TakeKeys();
  ReplyReader& replies() { return replies_; }

 private:
  ReplyReader replies_;
  KeyDecoder decoder_;
  std::vector<std::uint16_t> keys_;
};

}  // namespace player::terminal
