// A small model of a terminal that understands exactly the sequences the frame writer may send,
// and fails a test on anything else: applying a writer's output to it shows what a real terminal
// would show.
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
  ModelTerminal(int columns, int rows);

  // Returns an error text for anything not understood.
  std::optional<std::string> Apply(std::string_view bytes);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const ModelCell& At(int row, int column) const { return cells_[row * columns_ + column]; }
  bool cursorShown() const { return cursorShown_; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool inUpdate() const { return inUpdate_; }
  // Palette index -> "rr/gg/bb" while redefined.
  const std::array<std::string, 16>& palette() const { return palette_; }

 private:
  std::optional<std::string> Csi(std::string_view parameters, char final);
  std::optional<std::string> Sgr(std::string_view parameters);
  std::optional<std::string> Osc(std::string_view text);
  void Put(char32_t glyph);

  int columns_, rows_;
  std::vector<ModelCell> cells_;
  int row_ = 0, column_ = 0;
  bool pendingWrap_ = false;
  std::string foreground_ = "default", background_ = "default";
  bool cursorShown_ = true;
  bool inUpdate_ = false;
  std::array<std::string, 16> palette_{};
};

}  // namespace player::terminal
