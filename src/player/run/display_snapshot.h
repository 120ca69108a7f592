// What the emulated VGA shows at one moment, as plain values: the text cells with their colours
// resolved to text colour numbers, the 16 text colours as the DAC holds them, and the cursor.
// Every front end draws from this.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/emulated/machine.h"

namespace player {

struct Rgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// A 6-bit DAC value on the 8-bit scale, 63 becoming 255.
constexpr std::uint8_t WidenDacValue(std::uint8_t value) {
  value &= 0x3F;
  return static_cast<std::uint8_t>(value << 2 | value >> 4);
}

constexpr Rgb8 WidenDacColour(const pc::emulated::DacColour& colour) {
  return {WidenDacValue(colour.red), WidenDacValue(colour.green), WidenDacValue(colour.blue)};
}

struct ShownCell {
  std::uint8_t character = ' ';  // code page 437
  std::uint8_t foreground = 7;   // text colour 0-15
  std::uint8_t background = 0;   // text colour 0-15
  bool underline = false;        // the monochrome mode's underline attribute
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

// The colour text mode the intro runs in, and the screen a front end shows by default.
inline constexpr int TextModeColumns = 80;
inline constexpr int TextModeRows = 25;

struct DisplaySnapshot {
  bool text = true;  // false: a graphics mode, shown as black
  int columns = TextModeColumns;
  int rows = TextModeRows;
  int characterHeight = 16;                           // scan lines per cell
  std::vector<ShownCell> cells;                       // row by row
  std::array<pc::emulated::DacColour, 16> colours{};  // 6-bit, per text colour
  bool cursorVisible = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  int cursorStart = 0;  // scan lines within the cell, as the CRTC has them
  int cursorEnd = 0;

  const ShownCell& At(int row, int column) const {
    return cells[static_cast<std::size_t>(row) * columns + column];
  }
  friend bool operator==(const DisplaySnapshot&, const DisplaySnapshot&) = default;
};

// A text cell as the attribute byte shows it in a colour text mode: bit 7 blinks (and then the
// foreground is taken as in the blink phase that shows it) or brightens the background.
ShownCell ColourCell(std::uint8_t character, std::uint8_t attribute, bool blink);

// The same in the monochrome mode: only black, normal, bright, reverse and underline.
ShownCell MonochromeCell(std::uint8_t character, std::uint8_t attribute, bool blink);

DisplaySnapshot TakeSnapshot(const pc::emulated::Machine& machine);

}  // namespace player
