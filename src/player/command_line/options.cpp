#include "player/command_line/options.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace player {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

std::optional<ColourMode> ColourModeNamed(std::string_view name) {
  const std::string lower = Lower(name);
  for (const auto& [known, mode, help] : ColourModeNames) {
    if (lower == known) return mode;
  }
  return std::nullopt;
}

std::optional<CaptureFormat> CaptureFormatOf(std::string_view path) {
  const std::string lower = Lower(path);
  if (std::string_view(lower).ends_with(".png")) return CaptureFormat::Png;
  if (std::string_view(lower).ends_with(".gif")) return CaptureFormat::Gif;
  return std::nullopt;
}

}  // namespace player
