// Turns samples of the emulated screen into terminal output, sending only what changed since the
// last frame drawn: unchanged cells are skipped with cursor moves, colour sequences that would
// repeat are left out, and in palette mode a DAC change is a palette change, not a redraw.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/run/display_snapshot.h"
#include "player/terminal/colour_codes.h"
#include "player/terminal/terminal_sequences.h"

namespace player::terminal {

// Glyphs that show no foreground pixel.
bool ShowsOnlyBackground(std::uint8_t character);

class FrameWriter {
 public:
  explicit FrameWriter(DrawingMode mode, int terminalColumns = 80, int terminalRows = 25);

  // Cells beyond the terminal's edge are not drawn.
  void SetTerminalSize(int columns, int rows);

  // Appends what turns the terminal's picture into `screen`, as one synchronized update; nothing
  // when nothing visible changed.
  void Draw(const DisplaySnapshot& screen, std::string& out);

  // The terminal's picture is no longer known (resized, or used by someone else): the next Draw
  // clears it and sends every cell and colour.
  void Invalidate();

  // The last frame: in palette mode every index redefined is given back first, then the screen is
  // redrawn over it in the last frame's mode, so the user's palette comes back and the picture
  // keeps its colours; on the console, whose other colours are its own 16, the palette is reset
  // after the frame. Every cell has its attribute's foreground, for the terminal's cursor over it.
  void Finish(const DisplaySnapshot& screen, std::string& out);

  // What palette mode draws its last frame in: 24-bit colour unless the terminal keeps those as
  // indices of its own, which it runs out of.
  void SetLastFrameMode(DrawingMode mode) { lastFrameMode_ = mode; }

  // The colours the terminal said its entries had, which giving them back sets again.
  void SetOwnPalette(const TerminalPalette& own) { own_ = own; }

  // What gives back every palette index redefined so far (AppendPaletteRestore), or the console's
  // one reset; empty if none.
  std::string PaletteRestore() const;

  DrawingMode mode() const { return mode_; }

 private:
  struct DrawnCell {
    std::uint8_t character = 0;
    ColourCode foreground = 0;
    ColourCode background = 0;
    friend bool operator==(const DrawnCell&, const DrawnCell&) = default;
  };

  using Colours = std::array<Rgb8, 16>;
  using Codes = std::array<ColourCode, 16>;

  DrawnCell Resolve(const Codes& codes, const ShownCell& cell) const;
  void MoveTo(int row, int column, std::string& out);
  void SetColours(const DrawnCell& cell, std::string& out);
  void Put(const DrawnCell& cell, std::string& out);
  bool Matches(const DrawnCell& cell) const;

  DrawingMode mode_;
  int terminalColumns_;
  int terminalRows_;

  // What the terminal shows, as far as this writer knows.
  bool cellsKnown_ = false;
  bool clearPending_ = true;
  int drawnColumns_ = 0;
  int drawnRows_ = 0;
  std::vector<DrawnCell> drawn_;
  std::array<std::optional<Rgb8>, 16> palette_{};
  std::bitset<16> redefined_;
  DrawingMode lastFrameMode_ = DrawingMode::TrueColour;
  TerminalPalette own_;
  // Sent ahead of the next frame's cells, in the same update.
  std::string restoreFirst_;
  std::optional<bool> cursorShown_;
  // Blanks drawn in their attribute's foreground too, from the first frame with the cursor on.
  bool exactForegrounds_ = false;
  int row_ = -1;  // the terminal cursor; -1: unknown
  int column_ = -1;
  std::optional<ColourCode> foreground_;
  std::optional<ColourCode> background_;
};

}  // namespace player::terminal
