// The terminal's replies to the version, palette and attributes queries, among keys typed
// meanwhile: from any bytes, what is picked out is there and the rest is kept in order; replies put
// between keys come out as the version given, the attributes seen, and the keys as typed.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_check.h"
#include "player/terminal/terminal_replies.h"

using player::terminal::ParseTerminalReplies;

namespace {

bool IsSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (const char c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

void CheckAnyInput(std::string_view input) {
  // With cursor reports picked out too, what is left is still a part of what was sent.
  fuzz::Check(IsSubsequence(ParseTerminalReplies(input, true).typed, input),
              "typed bytes that were not sent, cursor reports read");
  const auto replies = ParseTerminalReplies(input);
  fuzz::Check(IsSubsequence(replies.typed, input), "typed bytes that were not sent");
  fuzz::Check(input.find(replies.version) != std::string_view::npos, "a version not sent");
  for (const std::string& colour : replies.palette) {
    fuzz::Check(colour.empty() || (player::terminal::IsColourSpec(colour) &&
                                   input.find(colour) != std::string_view::npos),
                "a palette entry that is no colour sent");
  }
  if (input.find('\x1b') == std::string_view::npos) {
    fuzz::Check(replies.typed == input && replies.version.empty() && !replies.attributesSeen &&
                    !replies.keepsDirectColour.has_value(),
                "a reply found in bytes without an escape");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  if (provider.ConsumeBool()) {
    CheckAnyInput(provider.ConsumeRemainingBytesAsString());
    return 0;
  }
  // Keys, the version reply, keys, the attributes reply, keys.
  const std::string before = provider.ConsumeRandomLengthString(16);
  const std::string version = provider.ConsumeRandomLengthString(32);
  const std::string between = provider.ConsumeRandomLengthString(16);
  std::string attributes = provider.ConsumeRandomLengthString(12);
  const std::string after = provider.ConsumeRemainingBytesAsString();
  for (char& c : attributes) c = c % 2 == 0 ? static_cast<char>('0' + (c & 7)) : ';';
  const std::string keys = before + between + after;
  // Keys that look like the start of a reply, or a version holding the string end, make another
  // case, already covered by the one above.
  if (keys.find("\x1bP>|") != std::string::npos || keys.find("\x1b[?") != std::string::npos ||
      keys.find("\x1b]4;") != std::string::npos || keys.find("\x1bP1$r") != std::string::npos ||
      keys.find("\x1b[0n") != std::string::npos || version.find('\x1b') != std::string::npos ||
      version.find('\a') != std::string::npos) {
    return 0;
  }
  const std::string input =
      before + "\x1bP>|" + version + "\x1b\\" + between + "\x1b[?" + attributes + "c" + after;
  CheckAnyInput(input);
  const auto replies = ParseTerminalReplies(input);
  fuzz::Check(replies.version == version, "the version reply read otherwise");
  fuzz::Check(replies.attributesSeen, "the attributes reply missed");
  fuzz::Check(replies.typed == keys, "keys typed meanwhile lost or changed");
  return 0;
}
