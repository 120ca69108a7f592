// A picture of the screen: one text colour number per pixel, and the 16 colours they stand for.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "player/run/display_snapshot.h"

namespace player::pixels {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, each 0-15
  std::array<Rgb8, 16> palette{};

  Rgb8 At(int x, int y) const { return palette[pixels[static_cast<std::size_t>(y) * width + x]]; }
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Whether two pictures of one size show the same colour at every pixel.
bool LookAlike(const IndexedImage& a, const IndexedImage& b);

// The smallest rectangle holding every pixel whose colour differs; empty when none does.
Rect ChangedRect(const IndexedImage& before, const IndexedImage& after);

// Three bytes per pixel, red, green, blue, row by row.
std::vector<std::uint8_t> ToRgb(const IndexedImage& image);

}  // namespace player::pixels
