#include "player/window/pixel_window.h"

#include <algorithm>

namespace player::window {

namespace {

[[noreturn]] void Fail(const char* what) {
  throw WindowError(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

int WholeScale(int width, int height, const SDL_Rect& bounds) {
  return std::max(1, std::min(bounds.w / width, bounds.h / height));
}

PixelWindow::PixelWindow(const char* title, int width, int height) {
  SDL_Rect bounds{0, 0, width, height};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) bounds = {0, 0, width, height};
  scale_ = WholeScale(width, height, bounds);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale_,
                             height * scale_, SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) Fail("cannot open a window");
  // No vsync: the emulated clock sets the pace, and a present should not wait on the display.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(window_);
    Fail("cannot draw in a window");
  }
}

PixelWindow::~PixelWindow() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void PixelWindow::Show(const pixels::IndexedImage& image) {
  if (texture_ == nullptr || textureWidth_ != image.width || textureHeight_ != image.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    // The renderers' own format, so that an update is a copy rather than a conversion.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 image.width, image.height);
    if (texture_ == nullptr) Fail("cannot draw in a window");
    textureWidth_ = image.width;
    textureHeight_ = image.height;
    // Other text modes keep their own size, scaled by the same whole factor where it fits.
    SDL_RenderSetLogicalSize(renderer_, image.width, image.height);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  }
  void* out = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &out, &pitch) != 0) Fail("cannot draw in a window");
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {
    const Rgb8& c = image.palette[i];
    colours[i] = 0xFF000000u | static_cast<std::uint32_t>(c.red) << 16 |
                 static_cast<std::uint32_t>(c.green) << 8 | c.blue;
  }
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out) +
                                                 static_cast<std::size_t>(y) * pitch);
    const std::uint8_t* source = &image.pixels[static_cast<std::size_t>(y) * image.width];
    for (int x = 0; x < image.width; ++x) row[x] = colours[source[x] & 15];
  }
  SDL_UnlockTexture(texture_);
  Redraw();
}

void PixelWindow::Redraw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void PixelWindow::Hide() {
  SDL_HideWindow(window_);
}

}  // namespace player::window
