#include "player/pixels/text_renderer.h"

#include <algorithm>

namespace player::pixels {

namespace {

bool RepeatsEighthColumn(std::uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

void DrawCell(const ShownCell& cell, const Font& font, int height, std::uint8_t* topLeft,
              int stride) {
  for (int line = 0; line < height; ++line) {
    const std::uint8_t bits = font.RowBits(cell.character, line);
    std::uint8_t* out = topLeft + static_cast<std::size_t>(line) * stride;
    for (int x = 0; x < 8; ++x)
      out[x] = (bits >> (7 - x) & 1) != 0 ? cell.foreground : cell.background;
    out[8] =
        RepeatsEighthColumn(cell.character) && (bits & 1) != 0 ? cell.foreground : cell.background;
  }
  if (cell.underline && height > 1) {
    std::fill_n(topLeft + static_cast<std::size_t>(height - 2) * stride, CellWidth,
                cell.foreground);
  }
}

// A 40-column mode halves the dot clock: each dot is shown twice, filling the monitor's width.
IndexedImage DoubleDots(const IndexedImage& image) {
  IndexedImage doubled = image;
  doubled.width = 2 * image.width;
  doubled.pixels.resize(static_cast<std::size_t>(doubled.width) * image.height);
  for (std::size_t i = 0; i < doubled.pixels.size(); ++i) doubled.pixels[i] = image.pixels[i / 2];
  return doubled;
}

}  // namespace

Font FitFontToHeight(const Font& font, int height) {
  if (font.height == height) return font;
  Font fitted = font;
  fitted.height = height;
  fitted.bitmaps.assign(static_cast<std::size_t>(font.glyphCount) * height * font.bytesPerRow, 0);
  const bool halve = font.height == 2 * height;
  for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
    for (int line = 0; line < height; ++line) {
      for (int b = 0; b < font.bytesPerRow; ++b) {
        auto source = [&](int row) {
          return font
              .bitmaps[(static_cast<std::size_t>(glyph) * font.height + row) * font.bytesPerRow +
                       b];
        };
        std::uint8_t bits = 0;
        if (halve) {
          bits = static_cast<std::uint8_t>(source(2 * line) | source(2 * line + 1));
        } else if (line < font.height) {
          bits = source(line);
        }
        fitted.bitmaps[(static_cast<std::size_t>(glyph) * height + line) * font.bytesPerRow + b] =
            bits;
      }
    }
  }
  return fitted;
}

IndexedImage RenderText(const DisplaySnapshot& snapshot, const Font& font) {
  IndexedImage image;
  const int height = snapshot.characterHeight;
  image.width = snapshot.columns * CellWidth;
  image.height = snapshot.rows * height;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  for (int i = 0; i < 16; ++i) image.palette[i] = WidenDacColour(snapshot.colours[i]);
  for (int row = 0; row < snapshot.rows; ++row) {
    for (int column = 0; column < snapshot.columns; ++column) {
      std::uint8_t* topLeft = &image.pixels[static_cast<std::size_t>(row) * height * image.width +
                                            static_cast<std::size_t>(column) * CellWidth];
      DrawCell(snapshot.At(row, column), font, height, topLeft, image.width);
    }
  }
  if (snapshot.cursorVisible) {
    // The VGA takes the shape's lines as they are: lines past the cell's last are not drawn.
    const std::uint8_t colour = snapshot.At(snapshot.cursorRow, snapshot.cursorColumn).foreground;
    const int last = std::min(snapshot.cursorEnd, height - 1);
    for (int line = snapshot.cursorStart; line <= last; ++line) {
      const int y = snapshot.cursorRow * height + line;
      std::fill_n(&image.pixels[static_cast<std::size_t>(y) * image.width +
                                static_cast<std::size_t>(snapshot.cursorColumn) * CellWidth],
                  CellWidth, colour);
    }
  }
  return snapshot.columns == 40 ? DoubleDots(image) : image;
}

TextRenderer::TextRenderer(Font font) : font_(std::move(font)) {}

IndexedImage TextRenderer::Render(const DisplaySnapshot& snapshot) {
  const int height = snapshot.characterHeight;
  if (height == font_.height) return RenderText(snapshot, font_);
  auto found = fitted_.find(height);
  if (found == fitted_.end()) found = fitted_.emplace(height, FitFontToHeight(font_, height)).first;
  return RenderText(snapshot, found->second);
}

void CheckTextModeFont(const Font& font, const std::string& name) {
  if (font.width != 8) {
    throw FontError("font " + name + " has glyphs " + std::to_string(font.width) +
                    " dots wide; the text modes need 8");
  }
  if (font.glyphCount < 256) {
    throw FontError("font " + name + " has " + std::to_string(font.glyphCount) +
                    " glyphs; the text modes need 256");
  }
}

}  // namespace player::pixels
