// Whether a terminal is one of the Linux console's virtual terminals, asked of the terminal itself
// so that a TERM set to something else does not hide it.
#pragma once

namespace player::terminal {

// The console answers its keyboard-type request (KDGKBTYPE) on any of its terminals, to any user:
// no root, no open of /dev/console. Pseudo-terminals and serial lines refuse it.
bool IsVirtualConsole(int fd);

}  // namespace player::terminal
