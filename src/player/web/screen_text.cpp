#include "player/web/screen_text.h"

namespace player::web {

std::string ScreenText(const DisplaySnapshot& screen) {
  if (!screen.text) return {};
  // Written in place, a row at a time after the last row with text, with no string appends:
  // the page's program stays small.
  std::string text(static_cast<std::size_t>(screen.rows) * (screen.columns + 1), ' ');
  std::size_t length = 0;
  for (int row = 0; row < screen.rows; ++row) {
    const std::size_t start = length == 0 ? 0 : length + 1;
    std::size_t end = start;  // past the row's last character that shows
    for (int column = 0; column < screen.columns; ++column) {
      const ShownCell& cell = screen.At(row, column);
      const bool shows = cell.character > 0x20 && cell.character < 0x7F &&
                         screen.colours[cell.foreground] != screen.colours[cell.background];
      const std::size_t at = start + static_cast<std::size_t>(column);
      text[at] = shows ? static_cast<char>(cell.character) : ' ';
      if (shows) end = at + 1;
    }
    if (end == start) continue;
    if (start > 0) text[length] = '\n';
    length = end;
  }
  text.resize(length);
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
