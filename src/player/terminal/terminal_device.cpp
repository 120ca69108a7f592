#include "player/terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

namespace player::terminal {

std::unique_ptr<TerminalDevice> TerminalDevice::Open(std::string& error) {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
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
  while (tcsetattr(fd_, TCSADRAIN, &saved_) != 0 && errno == EINTR) {
  }
}

void TerminalDevice::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd_, POLLOUT, 0};
      poll(&ready, 1, 100);
      continue;
    }
    throw TerminalGone{written < 0 ? errno : EIO};
  }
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
  pollfd ready{fd_, POLLIN, 0};
  const int result = poll(&ready, 1, static_cast<int>(std::ceil(seconds * 1000)));
  return result > 0 && (ready.revents & POLLIN) != 0;
}

}  // namespace player::terminal
