// The character set the locale says the terminal uses. The player draws in UTF-8; an 8-bit set
// would read its bytes 80h-9Fh as control codes, so it is refused. The C and POSIX locales name
// plain ASCII, which says nothing of the terminal (most are UTF-8 all the same): UTF-8 it is.
#pragma once

#include <optional>
#include <string>

namespace player::terminal {

// The name of the locale's character set (LC_ALL, LC_CTYPE, LANG) when it is neither UTF-8 nor
// ASCII; nothing when the player can draw in it.
std::optional<std::string> UndrawableCharset();

}  // namespace player::terminal
