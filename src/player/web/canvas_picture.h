// The page's canvas as pixels kept between frames, so that a frame changes only what it must: a
// frame whose text, cursor and mode are as before repaints only the pixels of the colours that
// moved (the glow's two), and only the rectangle that changed is handed to the canvas.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "player/pixels/text_image.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"

namespace player::web {

class CanvasPicture {
 public:
  explicit CanvasPicture(pixels::Font font);

  // Brings the picture to `snapshot`; returns the rectangle of pixels that changed: the whole
  // picture when its size changed, an empty one when it looks as before.
  pixels::Rect Update(const DisplaySnapshot& snapshot);

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  // Red, green, blue and alpha bytes, row by row, as the canvas's ImageData holds them.
  const std::uint8_t* rgba() const { return reinterpret_cast<const std::uint8_t*>(rgba_.data()); }

 private:
  // A stretch of one row's pixels of one text colour.
  struct Run {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
  };

  pixels::Rect Redraw(const DisplaySnapshot& snapshot);
  pixels::Rect Recolour(const DisplaySnapshot& snapshot);
  void FindRuns();

  pixels::TextRenderer renderer_;
  std::optional<DisplaySnapshot> shown_;
  pixels::IndexedImage image_;
  std::array<std::vector<Run>, 16> runs_;  // per text colour, where the picture shows it
  std::array<pixels::Rect, 16> bounds_;    // per text colour, the rectangle holding its runs
  std::vector<std::uint32_t> rgba_;        // a pixel's four bytes in one word, in their order
};

}  // namespace player::web
