#include "player/terminal/version_query.h"

#include <utility>

#include "player/pacing.h"

namespace player::terminal {

namespace {

constexpr std::string_view VersionRequest = "\x1b[>0q";
constexpr std::string_view VersionStart = "\x1bP>|";
constexpr std::string_view StringEnd = "\x1b\\";
constexpr std::string_view AttributesStart = "\x1b[?";

}  // namespace

VersionReplies ParseVersionReplies(std::string_view input) {
  VersionReplies replies;
  while (!input.empty()) {
    if (input.substr(0, VersionStart.size()) == VersionStart) {
      const auto end = input.find(StringEnd);
      if (end == std::string_view::npos) break;
      replies.version = input.substr(VersionStart.size(), end - VersionStart.size());
      replies.versionSeen = true;
      input.remove_prefix(end + StringEnd.size());
      continue;
    }
    if (input.substr(0, AttributesStart.size()) == AttributesStart) {
      const auto end = input.find('c');
      if (end == std::string_view::npos) break;
      replies.attributesSeen = true;
      ++replies.attributesReplies;
      input.remove_prefix(end + 1);
      continue;
    }
    replies.typed.push_back(input[0]);
    input.remove_prefix(1);
  }
  replies.unfinished = input.size();
  replies.typed.append(input);
  return replies;
}

VersionReplies AskTerminalVersion(TerminalDevice& device, double timeoutSeconds) {
  device.Write(std::string(VersionRequest) + std::string(AttributesRequest));
  std::string input;
  const double deadline = MonotonicSeconds() + timeoutSeconds;
  for (;;) {
    const double left = deadline - MonotonicSeconds();
    if (left <= 0) break;
    // A signal cuts a wait short; the player answers it once the wait is over.
    if (!device.WaitForInput(left)) continue;
    input += device.ReadAvailable();
    if (ParseVersionReplies(input).attributesSeen) break;
  }
  return ParseVersionReplies(input);
}

}  // namespace player::terminal

namespace player::terminal {

std::string ReplyReader::Take(std::string_view input, double now) {
  if (held_.empty()) heldSince_ = now;
  held_.append(input);
  VersionReplies replies = ParseVersionReplies(held_);
  attributes_ += replies.attributesReplies;
  if (replies.versionSeen) version_ = replies.version;
  held_.clear();
  if (replies.unfinished > 0 && now - heldSince_ < UnfinishedSeconds) {
    held_ = replies.typed.substr(replies.typed.size() - replies.unfinished);
    replies.typed.resize(replies.typed.size() - replies.unfinished);
  }
  return replies.typed;
}

int ReplyReader::TakeAttributesReplies() {
  return std::exchange(attributes_, 0);
}

std::optional<std::string> ReplyReader::TakeVersion() {
  return std::exchange(version_, std::nullopt);
}

}  // namespace player::terminal
