#include "player/command_line/options.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace player {
namespace {

bool EndsWith(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

}  // namespace

std::optional<ColourMode> ColourModeNamed(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [known, mode, help] : ColourModeNames) {
    if (lower == known) return mode;
  }
  return std::nullopt;
}

std::optional<CaptureFormat> CaptureFormatOf(std::string_view path) {
  if (EndsWith(path, ".png")) return CaptureFormat::Png;
  if (EndsWith(path, ".gif")) return CaptureFormat::Gif;
  return std::nullopt;
}

}  // namespace player
