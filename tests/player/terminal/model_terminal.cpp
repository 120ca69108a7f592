#include "model_terminal.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace player::terminal {

namespace {

std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers;
  std::string current;
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  numbers.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
  return numbers;
}

std::string Hex(int r, int g, int b) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
  return text;
}

}  // namespace

ModelTerminal::ModelTerminal(int columns, int rows, bool linuxConsole)
    : columns_(columns),
      rows_(rows),
      linuxConsole_(linuxConsole),
      cells_(static_cast<std::size_t>(columns) * rows) {}

std::string ModelTerminal::ConsoleColour(int entry) const {
  if (entry < 0 || palette_[entry].empty()) return "console's own " + std::to_string(entry);
  const std::string& c = palette_[entry];
  return "#" + c.substr(0, 2) + c.substr(3, 2) + c.substr(6, 2);
}

std::size_t ModelTerminal::ConsolePalette(std::string_view in) {
  if (in.size() >= 3 && in[2] == 'R') {
    palette_.fill("");
    return 3;
  }
  if (in.size() < 10 || in[2] != 'P') return 0;
  for (std::size_t k = 3; k < 10; ++k) {
    if (std::isxdigit(static_cast<unsigned char>(in[k])) == 0) return 0;
  }
  const int entry = std::stoi(std::string(in.substr(3, 1)), nullptr, 16);
  const std::string hex(in.substr(4, 6));
  palette_[entry] = hex.substr(0, 2) + "/" + hex.substr(2, 2) + "/" + hex.substr(4, 2);
  return 10;
}

void ModelTerminal::Put(char32_t glyph) {
  if (pendingWrap_) {
    column_ = 0;
    if (row_ < rows_ - 1) ++row_;
    pendingWrap_ = false;
  }
  if (linuxConsole_) {
    const int foreground = foregroundEntry_ < 0 ? -1 : foregroundEntry_ + (bold_ ? 8 : 0);
    cells_[row_ * columns_ + column_] = {glyph, ConsoleColour(foreground),
                                         ConsoleColour(backgroundEntry_)};
  } else {
    cells_[row_ * columns_ + column_] = {glyph, foreground_, background_};
  }
  if (column_ == columns_ - 1) {
    pendingWrap_ = true;
  } else {
    ++column_;
  }
}

std::optional<std::string> ModelTerminal::Sgr(std::string_view parameters) {
  const std::vector<int> n = Numbers(parameters);
  for (std::size_t i = 0; i < n.size(); ++i) {
    const int p = n[i];
    if (linuxConsole_) {
      if (p == 0) {
        bold_ = false;
        foregroundEntry_ = backgroundEntry_ = -1;
      } else if (p == 1 || p == 22) {
        bold_ = p == 1;
      } else if (p >= 30 && p <= 37) {
        foregroundEntry_ = p - 30;
      } else if (p >= 40 && p <= 47) {
        backgroundEntry_ = p - 40;
      } else {
        return "SGR " + std::to_string(p) + " on the console";
      }
      continue;
    }
    if (p == 0) {
      foreground_ = background_ = "default";
    } else if ((p == 38 || p == 48) && i + 1 < n.size()) {
      std::string colour;
      if (n[i + 1] == 2 && i + 4 < n.size()) {
        colour = Hex(n[i + 2], n[i + 3], n[i + 4]);
        i += 4;
      } else if (n[i + 1] == 5 && i + 2 < n.size()) {
        colour = "i" + std::to_string(n[i + 2]);
        i += 2;
      } else {
        return "bad extended colour";
      }
      (p == 38 ? foreground_ : background_) = colour;
    } else if (p >= 30 && p <= 37) {
      foreground_ = "i" + std::to_string(p - 30);
    } else if (p >= 90 && p <= 97) {
      foreground_ = "i" + std::to_string(p - 90 + 8);
    } else if (p >= 40 && p <= 47) {
      background_ = "i" + std::to_string(p - 40);
    } else if (p >= 100 && p <= 107) {
      background_ = "i" + std::to_string(p - 100 + 8);
    } else {
      return "SGR " + std::to_string(p);
    }
  }
  return std::nullopt;
}

std::optional<std::string> ModelTerminal::Csi(std::string_view parameters, char final) {
  if (!parameters.empty() && parameters[0] == '?') {
    const int mode = std::atoi(std::string(parameters.substr(1)).c_str());
    if (mode == 2026 && !linuxConsole_) {
      inUpdate_ = final == 'h';
    } else if (mode == 25) {
      cursorShown_ = final == 'h';
    } else {
      return "private mode " + std::to_string(mode);
    }
    return std::nullopt;
  }
  const std::vector<int> n = Numbers(parameters);
  switch (final) {
    case 'H':
      row_ = std::max(1, n[0]) - 1;
      column_ = (n.size() > 1 ? std::max(1, n[1]) : 1) - 1;
      pendingWrap_ = false;
      return std::nullopt;
    case 'C':
      column_ = std::min(columns_ - 1, column_ + std::max(1, n[0]));
      pendingWrap_ = false;
      return std::nullopt;
    case 'J':
      if (n[0] != 2) return "erase " + std::to_string(n[0]);
      for (auto& cell : cells_) cell = {U' ', "default", background_};
      return std::nullopt;
    case 'm':
      return Sgr(parameters);
    default:
      return std::string("CSI final ") + final;
  }
}

std::optional<std::string> ModelTerminal::Osc(std::string_view text) {
  if (text.substr(0, 2) == "4;") {
    const auto semicolon = text.find(';', 2);
    const int index = std::atoi(std::string(text.substr(2, semicolon - 2)).c_str());
    if (text.substr(semicolon + 1, 4) != "rgb:" || index > 15) return "bad OSC 4";
    palette_[index] = std::string(text.substr(semicolon + 5));
    return std::nullopt;
  }
  if (text.substr(0, 3) == "104") {
    // A list of indices is reset only in part by some terminals: one index a sequence.
    const auto indices = Numbers(text.substr(4));
    if (indices.size() != 1) return "OSC 104 with other than one index";
    palette_[indices[0]].clear();
    return std::nullopt;
  }
  return "OSC " + std::string(text);
}

std::optional<std::string> ModelTerminal::Apply(std::string_view in) {
  std::size_t i = 0;
  while (i < in.size()) {
    const auto byte = static_cast<unsigned char>(in[i]);
    if (byte == 0x1B && i + 1 < in.size() && in[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < in.size() && (in[end] < 0x40 || in[end] > 0x7E)) ++end;
      if (end == in.size()) return "unfinished CSI";
      if (auto error = Csi(in.substr(i + 2, end - i - 2), in[end])) return error;
      i = end + 1;
    } else if (byte == 0x1B && i + 1 < in.size() && in[i + 1] == ']' && linuxConsole_) {
      const std::size_t taken = ConsolePalette(in.substr(i));
      if (taken == 0) return "not one of the console's palette sequences";
      i += taken;
    } else if (byte == 0x1B && i + 1 < in.size() && in[i + 1] == ']') {
      const auto end = in.find('\a', i);
      if (end == std::string_view::npos) return "unfinished OSC";
      if (auto error = Osc(in.substr(i + 2, end - i - 2))) return error;
      i = end + 1;
    } else if (byte == '\r') {
      column_ = 0;
      pendingWrap_ = false;
      ++i;
    } else if (byte == '\n') {
      if (row_ < rows_ - 1) ++row_;
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      return "control byte " + std::to_string(byte);
    } else {
      int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      char32_t glyph = length == 1   ? byte
                       : length == 2 ? byte & 0x1F
                       : length == 3 ? byte & 0x0F
                                     : byte & 7;
      for (int k = 1; k < length; ++k) glyph = glyph << 6 | (in[i + k] & 0x3F);
      Put(glyph);
      i += length;
    }
  }
  return std::nullopt;
}

}  // namespace player::terminal
