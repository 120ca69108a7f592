// Asks the terminal what it is (XTVERSION), with a request for its device attributes behind it:
// every terminal answers that one, so its reply marks the end of the wait.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "player/terminal/terminal_device.h"

namespace player::terminal {

struct VersionReplies {
  std::string version;  // "XTerm(390)"; empty when the terminal gave no version
  bool versionSeen = false;
  bool attributesSeen = false;
  int attributesReplies = 0;
  std::string typed;  // bytes that were no part of the replies: keys typed meanwhile
  // How many of the last bytes of `typed` are the start of a reply whose rest has not come yet.
  std::size_t unfinished = 0;
};

// Picks the replies out of what the terminal sent.
VersionReplies ParseVersionReplies(std::string_view input);

VersionReplies AskTerminalVersion(TerminalDevice& device, double timeoutSeconds);

// The device attributes request that every terminal answers: sent behind a frame, its reply says
// the frame has reached the screen.
inline constexpr std::string_view AttributesRequest = "\x1b[c";

// The replies that come while the intro plays: answers to the requests sent behind frames, and a
// version reply that missed the start-up wait.
class ReplyReader {
 public:
  // How long the start of a reply waits for its rest before it counts as typed.
  static constexpr double UnfinishedSeconds = 1.0;

  // Takes the replies out of `input`, read at host time `now`, and returns the rest: the keys.
  std::string Take(std::string_view input, double now);

  // Attributes replies taken since the last call.
  int TakeAttributesReplies();
  // The version reply, once, when one came.
  std::optional<std::string> TakeVersion();

 private:
  std::string held_;
  double heldSince_ = 0;
  int attributes_ = 0;
  std::optional<std::string> version_;
};

}  // namespace player::terminal
