#include "player/terminal/frame_writer.h"

#include <algorithm>

#include "player/terminal/cp437.h"

namespace player::terminal {

namespace {

// The glyph that shows no background pixel.
bool ShowsOnlyForeground(std::uint8_t character) {
  return character == 0xDB;
}

}  // namespace

bool ShowsOnlyBackground(std::uint8_t character) {
  return character == 0x00 || character == 0x20 || character == 0xFF;
}

FrameWriter::FrameWriter(DrawingMode mode, int terminalColumns, int terminalRows)
    : mode_(mode), terminalColumns_(terminalColumns), terminalRows_(terminalRows) {}

void FrameWriter::SetTerminalSize(int columns, int rows) {
  terminalColumns_ = columns;
  terminalRows_ = rows;
}

void FrameWriter::Invalidate() {
  cellsKnown_ = false;
  clearPending_ = true;
  palette_.fill(std::nullopt);
  cursorShown_.reset();
  row_ = column_ = -1;
  foreground_.reset();
  background_.reset();
}

FrameWriter::DrawnCell FrameWriter::Resolve(const Codes& codes, const ShownCell& cell) const {
  const int background = QuirksOf(mode_).brightBackgrounds ? cell.background : cell.background & 7;
  DrawnCell drawn{cell.character, codes[cell.foreground], codes[background]};
  // A colour that no pixel of the glyph shows is given the other one, so that changing it does
  // not count as a change of the cell. Not while the cursor shows, nor in the last frame: a
  // terminal draws its cursor in the cell's foreground, as the PC does in the attribute's.
  if (ShowsOnlyBackground(cell.character) && !exactForegrounds_)
    drawn.foreground = drawn.background;
  if (ShowsOnlyForeground(cell.character)) drawn.background = drawn.foreground;
  return drawn;
}

bool FrameWriter::Matches(const DrawnCell& cell) const {
  const bool foregroundOk = foreground_ == cell.foreground;
  const bool backgroundOk = background_ == cell.background;
  if (ShowsOnlyBackground(cell.character) && !exactForegrounds_) {
    return backgroundOk && foreground_.has_value();
  }
  if (ShowsOnlyForeground(cell.character)) return foregroundOk && background_.has_value();
  return foregroundOk && backgroundOk;
}

void FrameWriter::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  if (row == row_ && column_ >= 0 && column > column_) {
    // Moving right over cells that would look the same redrawn costs their glyphs instead.
    const int gap = column - column_;
    std::string forward(ControlSequence);
    if (gap > 1) AppendNumber(forward, static_cast<unsigned>(gap));
    forward.push_back(CursorForward);
    std::size_t glyphBytes = 0;
    bool same = true;
    for (int c = column_; c < column && same; ++c) {
      const DrawnCell& cell = drawn_[row * drawnColumns_ + c];
      same = Matches(cell);
      glyphBytes += Cp437Utf8(cell.character).size();
    }
    if (same && glyphBytes <= forward.size()) {
      for (int c = column_; c < column; ++c) {
        out += Cp437Utf8(drawn_[row * drawnColumns_ + c].character);
      }
    } else {
      out += forward;
    }
  } else if (column == 0 && row_ >= 0 && row == row_ + 1) {
    out += "\r\n";
  } else {
    out += ControlSequence;
    AppendNumber(out, static_cast<unsigned>(row + 1));
    if (column > 0) {
      out.push_back(';');
      AppendNumber(out, static_cast<unsigned>(column + 1));
    }
    out.push_back(CursorPosition);
  }
  row_ = row;
  column_ = column;
}

void FrameWriter::SetColours(const DrawnCell& cell, std::string& out) {
  if (Matches(cell)) return;
  const bool onlyBackground =
      ShowsOnlyBackground(cell.character) && !exactForegrounds_ && foreground_.has_value();
  const bool onlyForeground = ShowsOnlyForeground(cell.character) && background_.has_value();
  const bool setForeground = !onlyBackground && foreground_ != cell.foreground;
  const bool setBackground = !onlyForeground && background_ != cell.background;
  out += ControlSequence;
  if (setForeground) {
    AppendForeground(out, mode_, cell.foreground, foreground_);
    foreground_ = cell.foreground;
  }
  if (setBackground) {
    if (setForeground) out.push_back(';');
    AppendBackground(out, mode_, cell.background);
    background_ = cell.background;
  }
  out.push_back(SelectGraphicRendition);
}

void FrameWriter::Put(const DrawnCell& cell, std::string& out) {
  SetColours(cell, out);
  out += Cp437Utf8(cell.character);
  ++column_;
  // At the right edge the terminal waits to wrap; where it stands then is its own business.
  if (column_ >= terminalColumns_) column_ = -1;
}

void FrameWriter::Draw(const DisplaySnapshot& screen, std::string& out) {
  std::string cells;
  if (screen.columns != drawnColumns_ || screen.rows != drawnRows_) {
    if (cellsKnown_) clearPending_ = true;
    cellsKnown_ = false;
    drawnColumns_ = screen.columns;
    drawnRows_ = screen.rows;
    drawn_.assign(static_cast<std::size_t>(screen.columns) * screen.rows, DrawnCell{});
  }
  if (!cellsKnown_) {
    // Whatever the terminal had set (bold, reverse, ...) goes; every colour below is explicit.
    cells += ResetAttributes;
    foreground_.reset();
    background_.reset();
    if (clearPending_) cells += ClearScreen;
    clearPending_ = false;
    row_ = column_ = -1;
  }

  Colours colours;
  Codes codes;
  for (int k = 0; k < 16; ++k) {
    colours[k] = WidenDacColour(screen.colours[k]);
    codes[k] = CodeOf(mode_, static_cast<std::uint8_t>(k), colours[k]);
  }
  exactForegrounds_ = exactForegrounds_ || screen.cursorVisible;

  std::string palette = std::move(restoreFirst_);
  restoreFirst_.clear();
  std::bitset<16> changed;
  const ModeQuirks& quirks = QuirksOf(mode_);
  if (quirks.appendEntry != nullptr) {
    for (int k = 0; k < 16; ++k) {
      if (palette_[k] == colours[k]) continue;
      quirks.appendEntry(palette, k, colours[k]);
      palette_[k] = colours[k];
      redefined_.set(k);
      changed.set(k);
    }
  }
  const bool redrawChanged = quirks.redrawsRedefinedEntries && changed.any();

  const int rows = std::min(screen.rows, terminalRows_);
  const int columns = std::min(screen.columns, terminalColumns_);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const DrawnCell cell = Resolve(codes, screen.At(r, c));
      DrawnCell& shown = drawn_[r * screen.columns + c];
      const bool stale =
          redrawChanged && (changed.test(cell.foreground) || changed.test(cell.background));
      if (cellsKnown_ && shown == cell && !stale) continue;
      MoveTo(r, c, cells);
      Put(cell, cells);
      shown = cell;
    }
  }
  const bool drewCells = cells.size() > 0;
  cellsKnown_ = true;

  std::string cursor;
  const bool showCursor =
      screen.cursorVisible && screen.cursorRow < rows && screen.cursorColumn < columns;
  if (showCursor) {
    MoveTo(screen.cursorRow, screen.cursorColumn, cursor);
    if (cursorShown_ != true) cursor += ShowCursor;
  } else if (cursorShown_ != false) {
    cursor += HideCursor;
  }
  // A cursor left showing while cells are drawn would be seen jumping about them.
  const bool hideWhileDrawing = drewCells && cursorShown_ == true;
  cursorShown_ = showCursor;

  if (palette.empty() && cells.empty() && cursor.empty()) return;
  const bool synchronized = quirks.synchronizedUpdates;
  if (synchronized) out += BeginUpdate;
  if (hideWhileDrawing) out += HideCursor;
  out += palette;
  out += cells;
  if (hideWhileDrawing && showCursor && cursor.find(ShowCursor) == std::string::npos) {
    cursor += ShowCursor;
  }
  out += cursor;
  if (synchronized) out += EndUpdate;
}

void FrameWriter::Finish(const DisplaySnapshot& screen, std::string& out) {
  exactForegrounds_ = true;
  const ModeQuirks& quirks = QuirksOf(mode_);
  if (quirks.appendEntry != nullptr && !quirks.lastFrameInEntries) {
    // The palette first, then the picture over it: a terminal that shows a 24-bit colour equal to
    // a palette entry as that entry would have a later reset change the picture left behind.
    restoreFirst_ = PaletteRestore();
    redefined_.reset();
    palette_.fill(std::nullopt);
    mode_ = lastFrameMode_;
    cellsKnown_ = false;  // every cell again, over what is there: no clearing
    clearPending_ = false;
  }
  Draw(screen, out);
  // Where the last frame is drawn in the entries, they go back after it.
  const std::string reset = PaletteRestore();
  out += reset;
  redefined_.reset();
  palette_.fill(std::nullopt);
}

std::string FrameWriter::PaletteRestore() const {
  const std::string_view resetsAll = QuirksOf(mode_).resetsAllEntries;
  if (!resetsAll.empty()) return redefined_.any() ? std::string(resetsAll) : "";
  std::string out;
  for (int k = 0; k < 16; ++k) {
    if (redefined_.test(k)) AppendPaletteRestore(out, k, own_);
  }
  return out;
}

}  // namespace player::terminal
