#include "screen_difference.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "player/terminal/cp437.h"

namespace player::terminal {

namespace {

std::string Hex(const pc::emulated::DacColour& dac, const char* format) {
  const Rgb8 c = WidenDacColour(dac);
  char text[16];
  std::snprintf(text, sizeof text, format, c.red, c.green, c.blue);
  return text;
}

std::string Differs(const std::string& what, const std::string& shown,
                    const std::string& expected) {
  return what + ": shows " + shown + ", should show " + expected;
}

}  // namespace

std::string ExpectedColour(DrawingMode mode, const DisplaySnapshot& screen, int colour) {
  switch (mode) {
    case DrawingMode::Palette:
      return "i" + std::to_string(colour);
    case DrawingMode::Colours256:
      return "i" + std::to_string(Nearest256(WidenDacColour(screen.colours[colour])));
    case DrawingMode::TrueColour:
    case DrawingMode::Console:  // the console's entry as it was when the cell was drawn
      break;
  }
  return Hex(screen.colours[colour], "#%02x%02x%02x");
}

std::optional<std::string> ScreenDifference(const ModelTerminal& terminal,
                                            const DisplaySnapshot& screen, DrawingMode mode) {
  if (terminal.inUpdate()) return "the synchronized update is left open";
  std::array<std::string, 16> expected;
  for (int k = 0; k < 16; ++k) expected[k] = ExpectedColour(mode, screen, k);
  // What lies beyond the terminal's edge is not drawn.
  const int rows = std::min(screen.rows, terminal.rows());
  const int columns = std::min(screen.columns, terminal.columns());
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const ShownCell& cell = screen.At(r, c);
      const ModelCell& shown = terminal.At(r, c);
      const auto where = [&] { return "cell " + std::to_string(r) + "," + std::to_string(c); };
      const char32_t glyph = Cp437ToUnicode(cell.character);
      if (shown.glyph != glyph) {
        return Differs(where(), "U+" + std::to_string(shown.glyph), "U+" + std::to_string(glyph));
      }
      const bool blank = cell.character == ' ' || cell.character == 0 || cell.character == 0xFF;
      const std::string& foreground = expected[cell.foreground];
      if (!blank && shown.foreground != foreground) {
        return Differs(where() + " foreground", shown.foreground, foreground);
      }
      // The console has no bright backgrounds.
      const std::string& background =
          expected[mode == DrawingMode::Console ? cell.background & 7 : cell.background];
      if (cell.character != 0xDB && shown.background != background) {
        return Differs(where() + " background", shown.background, background);
      }
      // Always explicit colours, never the terminal's own.
      if (shown.foreground == "default" || shown.background == "default") {
        return where() + ": in the terminal's default colours";
      }
    }
  }
  if (mode == DrawingMode::Palette) {
    for (int k = 0; k < 16; ++k) {
      const std::string colour = Hex(screen.colours[k], "%02x/%02x/%02x");
      if (terminal.palette()[k] != colour) {
        return Differs("palette entry " + std::to_string(k), terminal.palette()[k], colour);
      }
    }
  }
  // A cursor beyond the terminal's edge cannot be shown where it is.
  if (screen.cursorRow >= rows || screen.cursorColumn >= columns) return std::nullopt;
  if (terminal.cursorShown() != screen.cursorVisible) {
    return screen.cursorVisible ? "the cursor is hidden" : "the cursor is shown";
  }
  if (screen.cursorVisible &&
      (terminal.row() != screen.cursorRow || terminal.column() != screen.cursorColumn)) {
    return Differs("the cursor",
                   std::to_string(terminal.row()) + "," + std::to_string(terminal.column()),
                   std::to_string(screen.cursorRow) + "," + std::to_string(screen.cursorColumn));
  }
  return std::nullopt;
}

}  // namespace player::terminal
