// The controlling terminal, opened on its own (/dev/tty) so that standard input and output stay
// the program's: its size, its modes (saved once, put back on the way out), reads and writes that
// never wait and say when the terminal has gone.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "player/terminal/terminal_line.h"

namespace player::terminal {

// A write or read found the terminal gone (hung up).
struct TerminalGone {
  int error;
};

class TerminalDevice : public TerminalLine {
 public:
  struct Size {
    int columns = 0;
    int rows = 0;
  };

  // Null, with `error` saying why, when the process has no terminal to play in.
  static std::unique_ptr<TerminalDevice> Open(std::string& error);
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  int fd() const { return fd_; }
  Size size() const;

  // Raw input (no echo, no line editing, no signals from keys), reads that return at once.
  // Throws TerminalGone after a hang-up.
  void EnterRawMode();
  // The modes as they were found, at once: output still queued is not waited for. Does nothing
  // when they already are. Never throws.
  void RestoreModes();
  const termios& savedModes() const { return saved_; }

  // Writes what the terminal takes now, without waiting; returns how many bytes. Throws
  // TerminalGone.
  std::size_t WriteSome(std::string_view bytes) override;
  // Writes all of `bytes`, waiting until the terminal takes them or host time `deadline`
  // (MonotonicSeconds) comes; false when it came first. Throws TerminalGone.
  bool Write(std::string_view bytes, double deadline);
  void Write(std::string_view bytes) { Write(bytes, Forever); }
  // Waits at most `seconds` until the terminal takes output again; false also when a signal ended
  // the wait.
  bool WaitForRoom(double seconds);
  // Bytes the tty holds that have not gone out on the line; 0 where it cannot tell (a
  // pseudo-terminal, whose far side takes what it reads at once).
  int OutputQueued() const override;
  // Drops the output the tty holds that has not gone out yet.
  void DiscardOutput() override;

  static constexpr double Forever = 1e300;
  // What has arrived so far, without waiting; throws TerminalGone.
  std::string ReadAvailable();
  // Waits at most `seconds` for input to arrive; false also when a signal ended the wait.
  bool WaitForInput(double seconds);

 private:
  explicit TerminalDevice(int fd, const termios& saved) : fd_(fd), saved_(saved) {}
  bool Wait(short event, double seconds);

  int fd_;
  termios saved_;
  bool raw_ = false;
};

}  // namespace player::terminal
