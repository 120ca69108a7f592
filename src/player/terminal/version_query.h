// Asks the terminal what it is (XTVERSION), with a request for its device attributes behind it:
// every terminal answers that one, so its reply marks the end of the wait.
#pragma once

#include <string>
#include <string_view>

#include "player/terminal/terminal_device.h"

namespace player::terminal {

struct VersionReplies {
  std::string version;  // "XTerm(390)"; empty when the terminal gave no version
  bool attributesSeen = false;
  std::string typed;  // bytes that were no part of the replies: keys typed meanwhile
};

// Picks the replies out of what the terminal sent.
VersionReplies ParseVersionReplies(std::string_view input);

VersionReplies AskTerminalVersion(TerminalDevice& device, double timeoutSeconds);

}  // namespace player::terminal
