// The statuses the program ends with, one row each: main and the front ends end with them,
// --help lists them, and the man page's list is held to them.
#pragma once

namespace player {

struct ExitStatusRow {
  int status;
  const char* meaning;  // a phrase, as the help gives it
};

enum ExitStatus : int {
  Succeeded = 0,
  EndedAfterCtrlBreak = 255,
  CannotBeUsed = 1,
  BadOption = 2,
  InternalFailure = 70,
};

inline constexpr ExitStatusRow ExitStatuses[] = {
    {Succeeded, "the program ended after ESC, or --help or --version answered"},
    {EndedAfterCtrlBreak, "it ended after Ctrl-Break"},
    {CannotBeUsed,
     "the terminal, the font, the output file or a window cannot be used, or this build has no "
     "capture or window"},
    {BadOption, "a bad option"},
    {InternalFailure, "an internal failure"},
};

}  // namespace player
