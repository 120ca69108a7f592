// Turns what a terminal sends for keys into the PC keys of a US keyboard, and those into the key
// words the PC's keyboard BIOS stores (pc/emulated/pc_keyboard.h). Input may arrive split
// anywhere; an incomplete sequence waits for the rest, and a lone ESC is the ESC key once nothing
// follows it for a moment. A sequence the wait cut off is no key; its rest, when the next read
// brings it soon after, is not typed either.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player/terminal/terminal_sequences.h"

namespace player::terminal {

// Ctrl-\ (0x1C), which the raw terminal passes on as a byte, is the PC's Ctrl-Break: it comes
// out as the word the BIOS stores for a break, for the player to press the break with.
inline constexpr std::uint16_t CtrlBreakKey = 0x0000;

class KeyDecoder {
 public:
  // How long a lone ESC (or the start of a sequence) waits for what may follow it.
  static constexpr double EscapeTimeoutSeconds = 0.05;
  // Appends the keys that `bytes`, read at host time `now`, complete.
  void Feed(std::string_view bytes, double now, std::vector<std::uint16_t>& keys);

  // Appends what an incomplete sequence stands for once it has waited long enough.
  void Expire(double now, std::vector<std::uint16_t>& keys);

  bool waiting() const { return !pending_.empty(); }

 private:
  void Decode(bool timedOut, std::vector<std::uint16_t>& keys);

  std::string pending_;
  double pendingSince_ = 0;
  std::string cutOff_;
  double cutOffAt_ = 0;
};

}  // namespace player::terminal
