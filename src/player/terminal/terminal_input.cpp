#include "player/terminal/terminal_input.h"

#include <utility>

namespace player::terminal {

void TerminalInput::Take(std::string_view bytes, double now) {
  decoder_.Feed(replies_.Take(bytes, now), now, keys_);
}

void TerminalInput::Expire(double now) {
  // A reply's start held back, once it has waited, is typed (the reader gives it up on the next
  // read, which an empty read is).
  decoder_.Feed(replies_.Take("", now), now, keys_);
  decoder_.Expire(now, keys_);
}

std::vector<std::uint16_t> TerminalInput::TakeKeys() {
  return std::exchange(keys_, {});
}

}  // namespace player::terminal
