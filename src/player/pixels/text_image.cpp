#include "player/pixels/text_image.h"

#include <algorithm>

namespace player::pixels {

namespace {

// For each pair of colour numbers, whether they show the same colour in the two palettes.
std::array<std::array<bool, 16>, 16> SameColourTable(const IndexedImage& a, const IndexedImage& b) {
  std::array<std::array<bool, 16>, 16> same{};
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) same[i][j] = a.palette[i] == b.palette[j];
  }
  return same;
}

}  // namespace

bool LookAlike(const IndexedImage& a, const IndexedImage& b) {
  if (a.width != b.width || a.height != b.height) return false;
  const auto same = SameColourTable(a, b);
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    if (!same[a.pixels[i] & 15][b.pixels[i] & 15]) return false;
  }
  return true;
}

Rect ChangedRect(const IndexedImage& before, const IndexedImage& after) {
  if (before.width != after.width || before.height != after.height) {
    return {0, 0, after.width, after.height};
  }
  const auto same = SameColourTable(before, after);
  int left = after.width, right = -1, top = after.height, bottom = -1;
  for (int y = 0; y < after.height; ++y) {
    const std::uint8_t* a = &before.pixels[static_cast<std::size_t>(y) * after.width];
    const std::uint8_t* b = &after.pixels[static_cast<std::size_t>(y) * after.width];
    int first = -1, last = -1;
    for (int x = 0; x < after.width; ++x) {
      if (!same[a[x] & 15][b[x] & 15]) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<std::uint8_t> ToRgb(const IndexedImage& image) {
  std::vector<std::uint8_t> rgb(image.pixels.size() * 3);
  std::uint8_t* out = rgb.data();
  for (const std::uint8_t index : image.pixels) {
    const Rgb8& colour = image.palette[index & 15];
    out[0] = colour.red;
    out[1] = colour.green;
    out[2] = colour.blue;
    out += 3;
  }
  return rgb;
}

}  // namespace player::pixels
