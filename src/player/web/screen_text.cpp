#include "player/web/screen_text.h"

namespace player::web {

std::string ScreenText(const DisplaySnapshot& screen) {
  std::string text;
  if (!screen.text) return text;
  for (int row = 0; row < screen.rows; ++row) {
    std::string line;
    for (int column = 0; column < screen.columns; ++column) {
      const ShownCell& cell = screen.At(row, column);
      const bool shows = cell.character > 0x20 && cell.character < 0x7F &&
                         screen.colours[cell.foreground] != screen.colours[cell.background];
      line += shows ? static_cast<char>(cell.character) : ' ';
    }
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) continue;
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace player::web
