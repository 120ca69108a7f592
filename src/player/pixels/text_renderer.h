// Draws the VGA text mode as its monitor shows it: 9-dot cells of the font's glyphs, the ninth
// column repeating the eighth for the line-drawing characters C0h-DFh, the cursor over its scan
// lines; in 40 columns each dot twice, as the halved dot clock shows it.
#pragma once

#include <map>

#include "player/pixels/psf_font.h"
#include "player/pixels/text_image.h"
#include "player/run/display_snapshot.h"

namespace player::pixels {

constexpr int CellWidth = 9;

// The font at another cell height: as is when it fits; a 16-row font halved for 8-row cells
// (each pair of rows merged), as the VGA's 8x8 font would stand in; otherwise cut or padded.
Font FitFontToHeight(const Font& font, int height);

// The picture of `snapshot`, drawn with `font`, whose height must be the snapshot's cell height
// and whose glyphs are 8 dots wide.
IndexedImage RenderText(const DisplaySnapshot& snapshot, const Font& font);

// Renders with one font for every cell height the snapshots bring.
class TextRenderer {
 public:
  explicit TextRenderer(Font font);
  IndexedImage Render(const DisplaySnapshot& snapshot);

 private:
  Font font_;
  std::map<int, Font> fitted_;
};

// Throws FontError unless the font can draw the text modes: 256 or more glyphs, 8 dots wide.
void CheckTextModeFont(const Font& font, const std::string& name);

}  // namespace player::pixels
