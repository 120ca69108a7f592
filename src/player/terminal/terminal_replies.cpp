#include "player/terminal/terminal_replies.h"

#include <utility>

namespace player::terminal {

namespace {

constexpr std::string_view VersionStart = "\x1bP>|";
constexpr std::string_view SettingStart = "\x1bP1$r";
constexpr std::string_view PaletteStart = "\x1b]4;";
constexpr std::string_view AttributesStart = "\x1b[?";

// The body of the string that `input` starts with (its introducer `start` skipped), and the
// length of the whole; npos when it does not end in `input`. Terminals end a reply with ST or, to
// a question ended with BEL, with BEL; an ESC before anything else begins a new sequence, and
// ends this one there.
std::size_t StringLength(std::string_view input, std::string_view start, std::string_view& body) {
  for (std::size_t i = start.size(); i < input.size(); ++i) {
    if (input[i] != '\a' && input[i] != '\x1b') continue;
    if (input[i] == '\x1b' && i + 1 == input.size()) break;
    body = input.substr(start.size(), i - start.size());
    if (input[i] == '\a') return i + 1;
    return input[i + 1] == '\\' ? i + 2 : i;
  }
  return std::string_view::npos;
}

// "N;rgb:..." into the palette, when N is 0-15 and the colour is one.
void TakePaletteEntry(std::string_view body, TerminalPalette& palette) {
  const auto semicolon = body.find(';');
  if (semicolon == std::string_view::npos || semicolon == 0 || semicolon > 2) return;
  int index = 0;
  for (const char c : body.substr(0, semicolon)) {
    if (c < '0' || c > '9') return;
    index = index * 10 + (c - '0');
  }
  const std::string_view colour = body.substr(semicolon + 1);
  if (index < 16 && IsColourSpec(colour)) palette[static_cast<std::size_t>(index)] = colour;
}

bool SaysDirectColour(std::string_view setting) {
  return setting.find("38:2") != std::string_view::npos ||
         setting.find("38;2") != std::string_view::npos;
}

// A cursor position report at the start of `input`: CSI row ; column R. Its length, 0 when
// `input` holds none, npos when it may be one whose rest has not come.
std::size_t CursorReportLength(std::string_view input, int& column) {
  if (!input.starts_with("\x1b[")) return 0;
  int numbers[2] = {0, 0};
  int count = 0;
  for (std::size_t i = 2; i < input.size(); ++i) {
    const char c = input[i];
    if (c >= '0' && c <= '9' && numbers[count] < 10000) {
      numbers[count] = numbers[count] * 10 + (c - '0');
    } else if (c == ';' && count == 0) {
      ++count;
    } else if (c == 'R' && count == 1) {
      column = numbers[1];
      return i + 1;
    } else {
      return 0;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<bool> DecodesUtf8(const TerminalReplies& replies) {
  if (replies.cursorColumns.size() < 2) return std::nullopt;
  return replies.cursorColumns[1] - replies.cursorColumns[0] == 1;
}

TerminalReplies ParseTerminalReplies(std::string_view input, bool cursorReports) {
  TerminalReplies replies;
  while (!input.empty()) {
    std::string_view body;
    if (cursorReports) {
      int column = 0;
      const std::size_t length = CursorReportLength(input, column);
      if (length == std::string_view::npos) break;
      if (length > 0) {
        replies.cursorColumns.push_back(column);
        input.remove_prefix(length);
        continue;
      }
    }
    if (input.starts_with(VersionStart)) {
      const auto length = StringLength(input, VersionStart, body);
      if (length == std::string_view::npos) break;
      replies.version = body;
      replies.versionSeen = true;
      input.remove_prefix(length);
      continue;
    }
    if (input.starts_with(SettingStart)) {
      const auto length = StringLength(input, SettingStart, body);
      if (length == std::string_view::npos) break;
      replies.keepsDirectColour = SaysDirectColour(body);
      input.remove_prefix(length);
      continue;
    }
    if (input.starts_with(PaletteStart)) {
      const auto length = StringLength(input, PaletteStart, body);
      if (length == std::string_view::npos) break;
      TakePaletteEntry(body, replies.palette);
      input.remove_prefix(length);
      continue;
    }
    if (StatusReply.starts_with(input.substr(0, StatusReply.size())) && input.size() >= 3) {
      if (input.size() < StatusReply.size()) break;
      ++replies.statusReplies;
      input.remove_prefix(StatusReply.size());
      continue;
    }
    if (input.starts_with(AttributesStart)) {
      const auto end = input.find('c');
      if (end == std::string_view::npos) break;
      if (!replies.attributesSeen) replies.attributes = input.substr(2, end - 2);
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

std::string ReplyReader::Take(std::string_view input, double now) {
  if (held_.empty()) heldSince_ = now;
  held_.append(input);
  TerminalReplies replies = ParseTerminalReplies(held_);
  attributes_ += replies.attributesReplies;
  status_ += replies.statusReplies;
  if (replies.versionSeen) version_ = replies.version;
  for (std::size_t k = 0; k < palette_.size(); ++k) {
    if (!replies.palette[k].empty()) palette_[k] = replies.palette[k];
  }
  if (replies.keepsDirectColour) keepsDirectColour_ = replies.keepsDirectColour;
  held_.clear();
  if (replies.unfinished > 0 && now - heldSince_ < UnfinishedSequenceSeconds) {
    held_ = replies.typed.substr(replies.typed.size() - replies.unfinished);
    replies.typed.resize(replies.typed.size() - replies.unfinished);
  }
  return replies.typed;
}

int ReplyReader::TakeAttributesReplies() {
  return std::exchange(attributes_, 0);
}

int ReplyReader::TakeStatusReplies() {
  return std::exchange(status_, 0);
}

std::optional<std::string> ReplyReader::TakeVersion() {
  return std::exchange(version_, std::nullopt);
}

}  // namespace player::terminal
