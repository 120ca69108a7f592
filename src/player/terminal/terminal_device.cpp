#include "player/terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include "player/host/pacing.h"

namespace player::terminal {

std::unique_ptr<TerminalDevice> TerminalDevice::Open(std::string& error) {
  // Its own open file, so that not waiting on it changes nothing for the shell's descriptors.
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::string("no terminal to play in (/dev/tty: ") + std::strerror(errno) +
            "); try --capture FILE.gif";
    return nullptr;
  }
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) {
    error = std::string("/dev/tty is not a terminal: ") + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<TerminalDevice>(new TerminalDevice(fd, modes));
}

TerminalDevice::~TerminalDevice() {
  RestoreModes();
  close(fd_);
}

TerminalDevice::Size TerminalDevice::size() const {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

void TerminalDevice::EnterRawMode() {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // Keys typed before the start stay: they are the first keys of the run.
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) {
    if (errno == EIO) throw TerminalGone{errno};  // hung up
    throw std::system_error(errno, std::generic_category(), "setting the terminal's modes");
  }
  raw_ = true;
}

void TerminalDevice::RestoreModes() {
  if (!raw_) return;
  raw_ = false;
  // Not TCSADRAIN: a terminal that no longer reads would keep the process waiting for ever.
  while (tcsetattr(fd_, TCSANOW, &saved_) != 0 && errno == EINTR) {
  }
}

std::size_t TerminalDevice::WriteSome(std::string_view bytes) {
  std::size_t total = 0;
  while (total < bytes.size()) {
    const ssize_t written = write(fd_, bytes.data() + total, bytes.size() - total);
    if (written > 0) {
      total += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    throw TerminalGone{written < 0 ? errno : EIO};
  }
  return total;
}

bool TerminalDevice::Write(std::string_view bytes, double deadline) {
  for (;;) {
    bytes.remove_prefix(WriteSome(bytes));
    if (bytes.empty()) return true;
    const double left = deadline - MonotonicSeconds();
    if (left <= 0) return false;
    WaitForRoom(std::min(left, 0.1));
  }
}

bool TerminalDevice::WaitForRoom(double seconds) {
  return Wait(POLLOUT, seconds);
}

int TerminalDevice::OutputQueued() const {
  int queued = 0;
  if (ioctl(fd_, TIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

void TerminalDevice::DiscardOutput() {
  tcflush(fd_, TCOFLUSH);
}

std::string TerminalDevice::ReadAvailable() {
  std::string input;
  char buffer[256];
  for (;;) {
    const ssize_t count = read(fd_, buffer, sizeof buffer);
    if (count > 0) {
      input.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) throw TerminalGone{errno};
    return input;
  }
}

bool TerminalDevice::WaitForInput(double seconds) {
  return Wait(POLLIN, seconds);
}

bool TerminalDevice::Wait(short event, double seconds) {
  pollfd ready{fd_, event, 0};
  const int result = poll(&ready, 1, static_cast<int>(std::ceil(seconds * 1000)));
  return result > 0 && (ready.revents & event) != 0;
}

}  // namespace player::terminal
