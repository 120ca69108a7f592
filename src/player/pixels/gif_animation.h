// Writes the screen's history as an animated GIF: each frame holds only the rectangle that
// changed since the one before, the pixels in it that did not change left transparent, with its
// own 16-colour table; delays carry their rounding so the frames add up to the time they cover.
#pragma once

#include <gif_lib.h>

#include <memory>
#include <optional>
#include <string>

#include "player/host/atomic_file.h"
#include "player/pixels/text_image.h"

namespace player::pixels {

class GifAnimation {
 public:
  // Browsers stretch shorter delays to a tenth of a second, so a screen shown for less is
  // folded into the one after it.
  static constexpr long MinDelayCentiseconds = 2;

  // Throws OutputError when `path` cannot be written.
  explicit GifAnimation(const std::string& path);
  ~GifAnimation();

  // The screen as it looks from emulated time `seconds` on; times must not go backwards. The
  // first frame sets the picture's size; later frames of another size are cut or padded to it.
  void AddFrame(const IndexedImage& image, double seconds);

  // Writes the last frame, shown until `endSeconds` and then for `holdSeconds` more before the
  // animation starts again, and puts the file in place. Throws OutputError.
  void Finish(double endSeconds, double holdSeconds);

  int framesWritten() const { return framesWritten_; }

 private:
  struct Pending {
    IndexedImage image;
    long startCentiseconds = 0;
  };

  void Write(const Pending& frame, long delayCentiseconds);
  void WriteHeader(const IndexedImage& first);
  IndexedImage OnCanvas(const IndexedImage& image) const;
  void Check(int result, const char* step);

  host::AtomicFile file_;
  GifFileType* gif_ = nullptr;
  std::optional<Pending> pending_;
  IndexedImage shown_;  // what a decoder shows after the frames written so far
  int framesWritten_ = 0;
};

}  // namespace player::pixels
