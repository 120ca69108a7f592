// Ctrl-Break: noted at interrupt time, acted on only at a key read, after a written line, and when
// the program ends.
#pragma once

namespace display {

void HookBreak();

// If a break is pending: the keyboard queue emptied, "^C" written at the cursor, exit status 255.
void ActOnPendingBreak();

}  // namespace display
