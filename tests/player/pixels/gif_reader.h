// Reads an animated GIF back with giflib and plays it: each frame laid over the picture before it,
// its transparent pixels leaving what was there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "player/pixels/text_image.h"

namespace pixel_tests {

struct GifFrame {
  player::pixels::Rect rect;
  int delayCentiseconds = 0;
  bool transparent = false;
  bool localColours = false;
  std::vector<player::Rgb8> picture;  // the whole screen once this frame is shown
};

struct GifMovie {
  int width = 0;
  int height = 0;
  bool loops = false;
  std::vector<GifFrame> frames;

  // The frame on show at `centiseconds` after the start.
  const GifFrame& At(long centiseconds) const;
  long TotalCentiseconds() const;
};

// The movie, or none with `failure` saying why the file cannot be read.
std::optional<GifMovie> DecodeGif(const std::string& path, std::string& failure);

// Fails the current test (and returns an empty movie) when the file cannot be read.
GifMovie ReadGif(const std::string& path);

std::vector<player::Rgb8> Colours(const player::pixels::IndexedImage& image);

}  // namespace pixel_tests
