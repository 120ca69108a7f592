// Every failure the program reports is one line on its own: the program's name, then what failed.
#pragma once

#include <cstdio>

namespace player {

inline constexpr const char* ProgramName = "dosintro";

// Writes "dosintro: ", the message `format` makes as printf makes it, and a line end to `errors`,
// in one write.
[[gnu::format(printf, 2, 3)]] void ReportFailure(std::FILE* errors, const char* format, ...);

}  // namespace player
