// The host program's command line, read into Options.
#pragma once

#include <cstdio>
#include <optional>

#include "player/command_line/options.h"

namespace player {

// Parses the command line. On an error, --help or --version, prints one line to `errors` or the
// text to `out` and returns the exit status to end with.
std::optional<int> ParseOptions(int argc, char** argv, Options& options, std::FILE* out = stdout,
                                std::FILE* errors = stderr);

}  // namespace player
