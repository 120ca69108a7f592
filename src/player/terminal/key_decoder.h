// Turns what a terminal sends for keys into the key words a PC BIOS stores: scan code in the high
// byte, character code in the low one (0 for the extended keys: cursor, function, Alt-letters).
// Input may arrive split anywhere; an incomplete sequence waits for the rest, and a lone ESC is
// the ESC key once nothing follows it for a moment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace player::terminal {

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
};

// BIOS key words by name, for the keys that have one fixed word.
namespace bios_key {
constexpr std::uint16_t Escape = 0x011B;
constexpr std::uint16_t Enter = 0x1C0D;
constexpr std::uint16_t Backspace = 0x0E08;
constexpr std::uint16_t Tab = 0x0F09;
constexpr std::uint16_t ShiftTab = 0x0F00;
constexpr std::uint16_t CtrlC = 0x2E03;
constexpr std::uint16_t Up = 0x4800;
constexpr std::uint16_t Down = 0x5000;
constexpr std::uint16_t Left = 0x4B00;
constexpr std::uint16_t Right = 0x4D00;
constexpr std::uint16_t Home = 0x4700;
constexpr std::uint16_t End = 0x4F00;
constexpr std::uint16_t PageUp = 0x4900;
constexpr std::uint16_t PageDown = 0x5100;
constexpr std::uint16_t Insert = 0x5200;
constexpr std::uint16_t Delete = 0x5300;
constexpr std::uint16_t F1 = 0x3B00;
}  // namespace bios_key

}  // namespace player::terminal
