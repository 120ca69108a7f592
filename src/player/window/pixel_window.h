// A window that shows screen pictures scaled by a whole factor, dot for dot, with no smoothing.
#pragma once

#include <SDL2/SDL.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "player/pixels/text_image.h"

namespace player::window {

struct WindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The largest whole factor by which a width x height picture fits in `bounds`; at least 1.
int WholeScale(int width, int height, const SDL_Rect& bounds);

class PixelWindow {
 public:
  // Opens a window for pictures of width x height on the display it opens on, scaled to fit.
  // Needs SDL's video started; throws WindowError with SDL's reason.
  PixelWindow(const char* title, int width, int height);
  ~PixelWindow();
  PixelWindow(const PixelWindow&) = delete;
  PixelWindow& operator=(const PixelWindow&) = delete;

  void Show(const pixels::IndexedImage& image);
  // Shows the last picture again, after the window was covered or resized.
  void Redraw();
  void Hide();

  int scale() const { return scale_; }
  SDL_Window* window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  int scale_ = 1;
};

}  // namespace player::window
