#include "player/web/canvas_picture.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace player::web {

namespace {

bool OnlyColoursDiffer(const DisplaySnapshot& shown, DisplaySnapshot next) {
  next.colours = shown.colours;
  return next == shown;
}

// Red, green, blue, alpha in memory in that order, whatever the host's byte order.
std::uint32_t RgbaWord(const Rgb8& colour) {
  const std::uint8_t bytes[4] = {colour.red, colour.green, colour.blue, 0xFF};
  std::uint32_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

pixels::Rect Union(const pixels::Rect& a, const pixels::Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int left = std::min(a.left, b.left);
  const int top = std::min(a.top, b.top);
  const int right = std::max(a.left + a.width, b.left + b.width);
  const int bottom = std::max(a.top + a.height, b.top + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

CanvasPicture::CanvasPicture(pixels::Font font) : renderer_(std::move(font)) {}

pixels::Rect CanvasPicture::Update(const DisplaySnapshot& snapshot) {
  if (shown_ && *shown_ == snapshot) return {};
  const pixels::Rect changed =
      shown_ && OnlyColoursDiffer(*shown_, snapshot) ? Recolour(snapshot) : Redraw(snapshot);
  shown_ = snapshot;
  return changed;
}

pixels::Rect CanvasPicture::Redraw(const DisplaySnapshot& snapshot) {
  pixels::IndexedImage next = renderer_.Render(snapshot);
  const pixels::Rect changed = pixels::ChangedRect(image_, next);
  std::array<std::uint32_t, 16> words{};
  for (int i = 0; i < 16; ++i) words[i] = RgbaWord(next.palette[i]);
  rgba_.resize(next.pixels.size());
  for (int y = changed.top; y < changed.top + changed.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * next.width;
    for (std::size_t at = row + changed.left; at < row + changed.left + changed.width; ++at) {
      rgba_[at] = words[next.pixels[at] & 0x0F];
    }
  }
  image_ = std::move(next);
  FindRuns();
  return changed;
}

// The same pixels in new colours: only the runs of a colour that moved are painted again.
pixels::Rect CanvasPicture::Recolour(const DisplaySnapshot& snapshot) {
  pixels::Rect changed;
  for (int i = 0; i < 16; ++i) {
    const Rgb8 colour = WidenDacColour(snapshot.colours[i]);
    if (colour == image_.palette[i]) continue;
    image_.palette[i] = colour;
    const std::uint32_t word = RgbaWord(colour);
    for (const Run& run : runs_[i]) std::fill_n(&rgba_[run.start], run.length, word);
    changed = Union(changed, bounds_[i]);
  }
  return changed;
}

void CanvasPicture::FindRuns() {
  for (auto& runs : runs_) runs.clear();
  std::array<int, 16> left, top, right, bottom;
  left.fill(image_.width);
  top.fill(image_.height);
  right.fill(-1);
  bottom.fill(-1);
  for (int y = 0; y < image_.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * image_.width;
    for (int x = 0; x < image_.width;) {
      const std::uint8_t index = image_.pixels[row + x] & 0x0F;
      int end = x + 1;
      while (end < image_.width && (image_.pixels[row + end] & 0x0F) == index) ++end;
      runs_[index].push_back(
          {static_cast<std::uint32_t>(row + x), static_cast<std::uint32_t>(end - x)});
      left[index] = std::min(left[index], x);
      right[index] = std::max(right[index], end - 1);
      top[index] = std::min(top[index], y);
      bottom[index] = y;
      x = end;
    }
  }
  for (int i = 0; i < 16; ++i) {
    bounds_[i] = bottom[i] < 0 ? pixels::Rect{}
                               : pixels::Rect{left[i], top[i], right[i] - left[i] + 1,
                                              bottom[i] - top[i] + 1};
  }
}

}  // namespace player::web
