// The way out to the terminal as the frame link sees it: the controlling terminal, or in tests a
// simulated link.
#pragma once

#include <cstddef>
#include <string_view>

namespace player::terminal {

class TerminalLine {
 public:
  virtual ~TerminalLine() = default;
  // Writes what the line takes now, without waiting; returns how many bytes.
  virtual std::size_t WriteSome(std::string_view bytes) = 0;
  // Bytes the line holds that have not gone out yet; 0 where it cannot tell.
  virtual int OutputQueued() const = 0;
  // Drops what the line holds that has not gone out yet.
  virtual void DiscardOutput() = 0;
};

}  // namespace player::terminal
