// A small model of a terminal that understands exactly the sequences the frame writer may send,
// and fails a test on anything else: applying a writer's output to it shows what a real terminal
// would show. As the Linux console on a framebuffer, it takes only the console's own palette
// sequences and SGR colours, keeps bold until SGR 22 or 0, and gives each cell the colour its
// palette entry has when the cell is drawn (cells drawn before keep theirs).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player::terminal {

struct ModelCell {
  char32_t glyph = U' ';
  std::string foreground = "default";  // "#rrggbb", "i<index>" for indexed colours
  std::string background = "default";
};

class ModelTerminal {
 public:
  ModelTerminal(int columns, int rows, bool linuxConsole = false);

  // Returns an error text for anything not understood.
  std::optional<std::string> Apply(std::string_view bytes);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const ModelCell& At(int row, int column) const { return cells_[row * columns_ + column]; }
  bool cursorShown() const { return cursorShown_; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool inUpdate() const { return inUpdate_; }
  // Palette index (the console's entry on the console) -> "rr/gg/bb" while redefined.
  const std::array<std::string, 16>& palette() const { return palette_; }

 private:
  std::optional<std::string> Csi(std::string_view parameters, char final);
  std::optional<std::string> Sgr(std::string_view parameters);
  std::optional<std::string> Osc(std::string_view text);
  // ESC ] P nrrggbb and ESC ] R at `in`; the bytes taken, 0 for an error.
  std::size_t ConsolePalette(std::string_view in);
  std::string ConsoleColour(int entry) const;
  void Put(char32_t glyph);

  int columns_, rows_;
  bool linuxConsole_;
  bool bold_ = false;
  int foregroundEntry_ = -1, backgroundEntry_ = -1;  // the console's SGR colours; -1: default
  std::vector<ModelCell> cells_;
  int row_ = 0, column_ = 0;
  bool pendingWrap_ = false;
  std::string foreground_ = "default", background_ = "default";
  bool cursorShown_ = true;
  bool inUpdate_ = false;
  std::array<std::string, 16> palette_{};
};

}  // namespace player::terminal
