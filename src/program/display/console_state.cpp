#include "program/display/console_state.h"

namespace display {

constinit ConsoleState Console = {};
constinit volatile std::uint8_t PendingBreak = 0;

}  // namespace display
