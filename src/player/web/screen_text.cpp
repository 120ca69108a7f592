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

bool ScreenTextWatch::Update(const DisplaySnapshot& screen) {
  std::bitset<256> differing;
  for (std::size_t pair = 0; pair < 256; ++pair) {
    differing[pair] = screen.colours[pair >> 4] != screen.colours[pair & 15];
  }
  if (screen.text == textMode_ && screen.cells == cells_ && differing == differing_) return false;
  textMode_ = screen.text;
  cells_ = screen.cells;
  differing_ = differing;
  std::string text = ScreenText(screen);
  if (text == text_) return false;
  text_ = std::move(text);
  return true;
}

}  // namespace player::web
