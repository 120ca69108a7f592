// What the terminal answers: to the start-up questions (terminal_questions.h), to the requests
// sent behind frames and on the way out (link_requests.h); picked out of what it sends, among the
// keys typed meanwhile.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/terminal/colour_codes.h"
#include "player/terminal/link_requests.h"
#include "player/terminal/terminal_sequences.h"

namespace player::terminal {

struct TerminalReplies {
  std::string version{};  // "XTerm(390)"; empty when the terminal gave no version
  bool versionSeen = false;
  // Whether it reported a 24-bit colour set just before as that colour (DECRQSS of SGR), not as
  // an index of its own; empty when it did not say.
  std::optional<bool> keepsDirectColour{};
  TerminalPalette palette{};  // the entries it named
  bool attributesSeen = false;
  int attributesReplies = 0;
  std::string attributes{};  // the first attributes reply's parameters: "?64;1;9;15;21;22"
  // The columns (from 1) of the cursor position reports, in order; only where they were asked
  // for, since a report is also what Shift-F3 sends.
  std::vector<int> cursorColumns{};
  int statusReplies = 0;  // to the status request of the way out
  std::string typed{};    // bytes that were no part of the replies: keys typed meanwhile
  // How many of the last bytes of `typed` are the start of a reply whose rest has not come yet.
  std::size_t unfinished = 0;
};

// Picks the replies out of what the terminal sent (cursor position reports only where
// `cursorReports`). A reply whose rest has not come is left at the end of `typed`.
TerminalReplies ParseTerminalReplies(std::string_view input, bool cursorReports = false);

// Whether the terminal decodes UTF-8, by the cursor reports from before and after one character
// of three bytes: it moved one column, or three; nothing when it did not say.
std::optional<bool> DecodesUtf8(const TerminalReplies& replies);

// The replies that come while the intro plays: answers to the requests sent behind frames, the
// palette's and a version reply that missed the start-up wait.
class ReplyReader {
 public:
  // Takes the replies out of `input`, read at host time `now`, and returns the rest: the keys.
  std::string Take(std::string_view input, double now);

  // Attributes replies taken since the last call.
  int TakeAttributesReplies();
  // Status replies taken since the last call.
  int TakeStatusReplies();
  // The version reply, once, when one came.
  std::optional<std::string> TakeVersion();
  // The palette entries named so far, and how the terminal said it keeps 24-bit colours.
  const TerminalPalette& palette() const { return palette_; }
  std::optional<bool> keepsDirectColour() const { return keepsDirectColour_; }

 private:
  std::string held_;
  double heldSince_ = 0;
  int attributes_ = 0;
  int status_ = 0;
  std::optional<std::string> version_;
  TerminalPalette palette_;
  std::optional<bool> keepsDirectColour_;
};

}  // namespace player::terminal
