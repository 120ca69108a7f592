#include "player/terminal/colour_codes.h"

#include <charconv>
#include <cstdlib>

namespace player::terminal {

namespace {

constexpr std::uint8_t CubeLevels[6] = {0, 95, 135, 175, 215, 255};

int NearestCubeLevel(std::uint8_t value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(value - CubeLevels[i]) < std::abs(value - CubeLevels[best])) best = i;
  }
  return best;
}

int DistanceSquared(const Rgb8& a, int red, int green, int blue) {
  const int r = a.red - red, g = a.green - green, b = a.blue - blue;
  return r * r + g * g + b * b;
}

void AppendHexByte(std::string& out, std::uint8_t value) {
  static constexpr char Digits[] = "0123456789abcdef";
  out.push_back(Digits[value >> 4]);
  out.push_back(Digits[value & 15]);
}

}  // namespace

const char* DrawingModeName(DrawingMode mode) {
  switch (mode) {
    case DrawingMode::Palette:
      return "palette";
    case DrawingMode::TrueColour:
      return "truecolor";
    case DrawingMode::Colours256:
      return "256";
  }
  return "?";
}

std::uint8_t Nearest256(Rgb8 colour) {
  const int r = NearestCubeLevel(colour.red), g = NearestCubeLevel(colour.green),
            b = NearestCubeLevel(colour.blue);
  const int cubeDistance = DistanceSquared(colour, CubeLevels[r], CubeLevels[g], CubeLevels[b]);
  // The grey ramp runs 8, 18, ... 238 in indices 232-255.
  const int mean = (colour.red + colour.green + colour.blue) / 3;
  int grey = (mean - 8 + 5) / 10;
  grey = grey < 0 ? 0 : grey > 23 ? 23 : grey;
  const int level = 8 + 10 * grey;
  if (DistanceSquared(colour, level, level, level) < cubeDistance) {
    return static_cast<std::uint8_t>(232 + grey);
  }
  return static_cast<std::uint8_t>(16 + 36 * r + 6 * g + b);
}

ColourCode CodeOf(DrawingMode mode, std::uint8_t textColour, const Rgb8& rgb) {
  switch (mode) {
    case DrawingMode::Palette:
      return textColour;
    case DrawingMode::Colours256:
      return Nearest256(rgb);
    case DrawingMode::TrueColour:
      break;
  }
  // Bit 24 keeps every 24-bit code apart from the indices of the other modes (0-255): a writer in
  // palette mode switches to 24-bit colour for its last frame, and no code of the one may pass for
  // a code of the other. AppendColour drops the bit.
  return 1u << 24 | static_cast<ColourCode>(rgb.red) << 16 | rgb.green << 8 | rgb.blue;
}

void AppendNumber(std::string& out, unsigned value) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

namespace {

void AppendColour(std::string& out, DrawingMode mode, ColourCode code, unsigned base,
                  unsigned brightBase, const char* extended) {
  switch (mode) {
    case DrawingMode::Palette:
      AppendNumber(out, code < 8 ? base + code : brightBase + code - 8);
      return;
    case DrawingMode::Colours256:
      out += extended;
      out += ";5;";
      AppendNumber(out, code);
      return;
    case DrawingMode::TrueColour:
      out += extended;
      out += ";2;";
      AppendNumber(out, code >> 16 & 0xFF);
      out.push_back(';');
      AppendNumber(out, code >> 8 & 0xFF);
      out.push_back(';');
      AppendNumber(out, code & 0xFF);
      return;
  }
}

}  // namespace

void AppendForeground(std::string& out, DrawingMode mode, ColourCode code) {
  AppendColour(out, mode, code, 30, 90, "38");
}

void AppendBackground(std::string& out, DrawingMode mode, ColourCode code) {
  AppendColour(out, mode, code, 40, 100, "48");
}

void AppendPaletteEntry(std::string& out, int index, const Rgb8& colour) {
  out += "\x1b]4;";
  AppendNumber(out, static_cast<unsigned>(index));
  out += ";rgb:";
  AppendHexByte(out, colour.red);
  out.push_back('/');
  AppendHexByte(out, colour.green);
  out.push_back('/');
  AppendHexByte(out, colour.blue);
  out.push_back('\a');
}

}  // namespace player::terminal
