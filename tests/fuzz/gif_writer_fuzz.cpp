// The GIF writer over any run of frames: read back with giflib, the animation shows, frame by
// frame and delay by delay, the pictures given, a screen shown for less than the shortest delay
// folded into the next and a repeated one left out.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>

#include "fuzz_check.h"
#include "gif_reader.h"
#include "player/pixels/gif_animation.h"
#include "temporary_folder.h"

using namespace player::pixels;
using player::Rgb8;

namespace {

const std::string& GifPath() {
  static const std::string path = fuzz::TemporaryFolder() + "/a.gif";
  return path;
}

IndexedImage Blank(int width, int height) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  return image;
}

// `image` on a canvas of the first frame's size: cut, or padded with colour 0.
IndexedImage OnCanvas(const IndexedImage& image, int width, int height) {
  IndexedImage fitted = Blank(width, height);
  fitted.palette = image.palette;
  for (int y = 0; y < std::min(height, image.height); ++y) {
    for (int x = 0; x < std::min(width, image.width); ++x) {
      fitted.pixels[static_cast<std::size_t>(y) * width + x] =
          image.pixels[static_cast<std::size_t>(y) * image.width + x];
    }
  }
  return fitted;
}

struct ShownFrame {
  std::vector<Rgb8> picture;
  long delay = 0;
};

// What a player of the GIF should show, worked out from the frames given.
class Expectation {
 public:
  void Add(const IndexedImage& image, long start) {
    if (!pending_) {
      width_ = image.width;
      height_ = image.height;
      pending_ = ShownFrame{pixel_tests::Colours(image), start};
      return;
    }
    auto picture = pixel_tests::Colours(OnCanvas(image, width_, height_));
    if (picture == pending_->picture) return;
    if (start - pending_->delay < GifAnimation::MinDelayCentiseconds) {
      pending_->picture = std::move(picture);
      return;
    }
    Emit(start - pending_->delay);
    pending_ = ShownFrame{std::move(picture), start};
  }
  void Finish(long end, long hold) {
    Emit(std::max(0L, end - pending_->delay) + hold);
    pending_.reset();
  }
  const std::vector<ShownFrame>& frames() const { return frames_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Emit(long delay) {
    frames_.push_back({std::move(pending_->picture), std::min(delay, 65535L)});
  }
  std::optional<ShownFrame> pending_;  // its delay: the time it starts
  std::vector<ShownFrame> frames_;
  int width_ = 0, height_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  IndexedImage image =
      Blank(provider.ConsumeIntegralInRange(1, 24), provider.ConsumeIntegralInRange(1, 24));
  for (auto& colour : image.palette) {
    colour = {provider.ConsumeIntegral<std::uint8_t>(), provider.ConsumeIntegral<std::uint8_t>(),
              provider.ConsumeIntegral<std::uint8_t>()};
  }
  Expectation expected;
  double seconds = 0;
  {
    GifAnimation animation(GifPath());
    const int frames = provider.ConsumeIntegralInRange(1, 16);
    for (int frame = 0; frame < frames; ++frame) {
      if (frame > 0) {
        // Mostly steps of a refresh or a few; now and then one longer than a delay can hold.
        const auto step = provider.ConsumeIntegral<std::uint8_t>();
        seconds += step == 255 ? 700.0 : step / 200.0;
        const int changes = provider.ConsumeIntegralInRange(0, 24);
        for (int i = 0; i < changes; ++i) {
          const auto at = provider.ConsumeIntegral<std::uint16_t>();
          const auto colour = provider.ConsumeIntegral<std::uint8_t>();
          if (colour >= 0xF0) {
            image.palette[colour & 15] = {provider.ConsumeIntegral<std::uint8_t>(),
                                          provider.ConsumeIntegral<std::uint8_t>(),
                                          provider.ConsumeIntegral<std::uint8_t>()};
          } else if (colour >= 0xE0) {
            // A run of every colour, so that a frame may change pixels to all sixteen and
            // leave none free to stand for "unchanged".
            for (std::size_t k = 0; k < 16; ++k) {
              image.pixels[(at + k) % image.pixels.size()] =
                  static_cast<std::uint8_t>((colour + k) & 15);
            }
          } else {
            image.pixels[at % image.pixels.size()] = colour & 15;
          }
        }
        if (provider.ConsumeIntegralInRange(0, 15) == 0) {
          // Another size, which the canvas cuts or pads.
          IndexedImage resized =
              Blank(provider.ConsumeIntegralInRange(1, 24), provider.ConsumeIntegralInRange(1, 24));
          resized.palette = image.palette;
          image = OnCanvas(image, resized.width, resized.height);
        }
      }
      animation.AddFrame(image, seconds);
      expected.Add(image, std::lround(seconds * 100));
    }
    const double end = seconds + provider.ConsumeIntegral<std::uint8_t>() / 100.0;
    const double hold = provider.ConsumeIntegral<std::uint8_t>() / 10.0;
    animation.Finish(end, hold);
    expected.Finish(std::lround(end * 100), std::lround(hold * 100));
    fuzz::Check(animation.framesWritten() == static_cast<int>(expected.frames().size()),
                "frames written: " + std::to_string(animation.framesWritten()) + ", expected " +
                    std::to_string(expected.frames().size()));
  }

  std::string failure;
  const auto movie = pixel_tests::DecodeGif(GifPath(), failure);
  fuzz::Check(movie.has_value(), failure);
  fuzz::Check(movie->width == expected.width() && movie->height == expected.height(),
              "the screen is not the first frame's size");
  fuzz::Check(movie->loops, "the animation does not loop");
  fuzz::Check(movie->frames.size() == expected.frames().size(), "another number of frames");
  for (std::size_t i = 0; i < movie->frames.size(); ++i) {
    const std::string which = "frame " + std::to_string(i) + ": ";
    fuzz::Check(movie->frames[i].delayCentiseconds == expected.frames()[i].delay,
                which + "delay " + std::to_string(movie->frames[i].delayCentiseconds) +
                    ", expected " + std::to_string(expected.frames()[i].delay));
    fuzz::Check(movie->frames[i].picture == expected.frames()[i].picture,
                which + "another picture");
  }
  return 0;
}
