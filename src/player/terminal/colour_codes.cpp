#include "player/terminal/colour_codes.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "player/terminal/console_codes.h"

namespace player::terminal {

namespace {

constexpr std::uint8_t CubeLevels[6] = {0, 95, 135, 175, 215, 255};

// A colour in OKLab: lightness and two opponent axes, in which equal distances look about equally
// different. Plain red-green-blue distance takes dark blues for greys.
struct Lab {
  float lightness, a, b;
};

float Linear(std::uint8_t component) {
  const float c = static_cast<float>(component) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

Lab ToOklab(int red, int green, int blue) {
  const float r = Linear(static_cast<std::uint8_t>(red)),
              g = Linear(static_cast<std::uint8_t>(green)),
              b = Linear(static_cast<std::uint8_t>(blue));
  const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

float DistanceSquared(const Lab& x, const Lab& y) {
  const float dl = x.lightness - y.lightness, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

// The colours of indices 16-255: the 6x6x6 cube, then the grey ramp 8, 18, ... 238.
struct Table256 {
  Rgb8 rgb[240];
  Lab lab[240];
  Table256() {
    for (int i = 0; i < 240; ++i) {
      if (i < 216) {
        rgb[i] = {CubeLevels[i / 36], CubeLevels[i / 6 % 6], CubeLevels[i % 6]};
      } else {
        const auto level = static_cast<std::uint8_t>(8 + 10 * (i - 216));
        rgb[i] = {level, level, level};
      }
      lab[i] = ToOklab(rgb[i].red, rgb[i].green, rgb[i].blue);
    }
  }
};

const Table256& Colours256() {
  static const Table256 table;
  return table;
}

void AppendHexByte(std::string& out, std::uint8_t value) {
  static constexpr char Digits[] = "0123456789abcdef";
  out.push_back(Digits[value >> 4]);
  out.push_back(Digits[value & 15]);
}

}  // namespace

std::uint8_t Nearest256(Rgb8 colour) {
  const Table256& table = Colours256();
  const Lab target = ToOklab(colour.red, colour.green, colour.blue);
  int best = 0;
  float bestDistance = DistanceSquared(target, table.lab[0]);
  for (int i = 1; i < 240; ++i) {
    const float distance = DistanceSquared(target, table.lab[i]);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return static_cast<std::uint8_t>(16 + best);
}

Rgb8 Colour256(std::uint8_t index) {
  return index < 16 ? Rgb8{} : Colours256().rgb[index - 16];
}

ColourCode CodeOf(DrawingMode mode, std::uint8_t textColour, const Rgb8& rgb) {
  switch (mode) {
    case DrawingMode::Palette:
    case DrawingMode::Console:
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
    case DrawingMode::Console:
      break;  // the console's own order, in its own file
  }
}

}  // namespace

void AppendForeground(std::string& out, DrawingMode mode, ColourCode code,
                      std::optional<ColourCode> previous) {
  if (mode == DrawingMode::Console) {
    AppendConsoleForeground(
        out, static_cast<int>(code),
        previous ? std::optional<int>(static_cast<int>(*previous)) : std::nullopt);
    return;
  }
  AppendColour(out, mode, code, 30, 90, "38");
}

void AppendBackground(std::string& out, DrawingMode mode, ColourCode code) {
  if (mode == DrawingMode::Console) {
    AppendConsoleBackground(out, static_cast<int>(code));
    return;
  }
  AppendColour(out, mode, code, 40, 100, "48");
}

bool IsColourSpec(std::string_view spec) {
  if (spec.substr(0, 4) != "rgb:") return false;
  spec.remove_prefix(4);
  for (int group = 0; group < 3; ++group) {
    std::size_t digits = 0;
    while (digits < spec.size() && std::isxdigit(static_cast<unsigned char>(spec[digits]))) {
      ++digits;
    }
    if (digits < 1 || digits > 4) return false;
    spec.remove_prefix(digits);
    if (group < 2) {
      if (spec.empty() || spec[0] != '/') return false;
      spec.remove_prefix(1);
    }
  }
  return spec.empty();
}

namespace {

void AppendPaletteSpec(std::string& out, int index, std::string_view spec) {
  out += "\x1b]4;";
  AppendNumber(out, static_cast<unsigned>(index));
  out.push_back(';');
  out += spec;
  out.push_back('\a');
}

}  // namespace

void AppendPaletteRestore(std::string& out, int index, const TerminalPalette& own) {
  out += "\x1b]104;";
  AppendNumber(out, static_cast<unsigned>(index));
  out.push_back('\a');
  const std::string& colour = own[static_cast<std::size_t>(index)];
  if (IsColourSpec(colour)) AppendPaletteSpec(out, index, colour);
}

const ModeQuirks& QuirksOf(DrawingMode mode) {
  static constexpr ModeQuirks Direct{};
  static constexpr ModeQuirks Palette{.appendEntry = AppendPaletteEntry};
  switch (mode) {
    case DrawingMode::Palette:
      return Palette;
    case DrawingMode::Console:
      return ConsoleQuirks;
    case DrawingMode::TrueColour:
    case DrawingMode::Colours256:
      break;
  }
  return Direct;
}

std::string PaletteRestoreAll(const TerminalPalette& own) {
  std::string out;
  for (int k = 0; k < 16; ++k) AppendPaletteRestore(out, k, own);
  return out;
}

void AppendPaletteEntry(std::string& out, int index, const Rgb8& colour) {
  std::string spec = "rgb:";
  AppendHexByte(spec, colour.red);
  spec.push_back('/');
  AppendHexByte(spec, colour.green);
  spec.push_back('/');
  AppendHexByte(spec, colour.blue);
  AppendPaletteSpec(out, index, spec);
}

}  // namespace player::terminal
