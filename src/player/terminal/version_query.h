// Asks the terminal what it is (XTVERSION, and whether it keeps a 24-bit colour as one) and the
// colours of its palette entries 0-15, with a request for its device attributes behind them:
// every terminal answers that one, and answers in order, so its reply marks the end of the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "player/terminal/colour_codes.h"
#include "player/terminal/terminal_device.h"

namespace player::terminal {

struct TerminalReplies {
  std::string version{};  // "XTerm(390)"; empty when the terminal gave no version
  // Whether it reported a 24-bit colour set just before as that colour (DECRQSS of SGR), not as
  // an index of its own; empty when it did not say.
  std::optional<bool> keepsDirectColour{};
  TerminalPalette palette{};  // the entries it named
  bool attributesSeen = false;
  std::string typed{};  // bytes that were no part of the replies: keys typed meanwhile
};

// Picks the replies out of what the terminal sent. A reply split between two reads is not one:
// it is left for the key decoder, which drops it.
TerminalReplies ParseTerminalReplies(std::string_view input);

struct Questions {
  bool version = false;  // what the terminal is
  bool palette = false;  // its colours of entries 0-15, and how it keeps 24-bit colours
};

// The questions, with the attributes request last.
std::string QuestionsText(const Questions& questions);

// Asks and waits for the attributes reply, at most `timeoutSeconds`.
TerminalReplies AskTerminal(TerminalDevice& device, const Questions& questions,
                            double timeoutSeconds);

}  // namespace player::terminal
