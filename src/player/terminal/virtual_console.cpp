#include "player/terminal/virtual_console.h"

#if defined(__linux__)
#include <linux/kd.h>
#include <sys/ioctl.h>
#endif

namespace player::terminal {

bool IsVirtualConsole(int fd) {
#if defined(__linux__)
  char type = 0;
  return ioctl(fd, KDGKBTYPE, &type) == 0;
#else
  (void)fd;
  return false;
#endif
}

}  // namespace player::terminal
