#include "player/pixels/gif_animation.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace player::pixels {

namespace {

long Centiseconds(double seconds) {
  return std::lround(seconds * 100);
}

std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> ColourMap(const IndexedImage& image) {
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] = {image.palette[i].red, image.palette[i].green, image.palette[i].blue};
  }
  return {GifMakeMapObject(16, colours), GifFreeMapObject};
}

// A colour number that none of the changed pixels uses, to stand for "unchanged"; none when all
// sixteen are in use.
std::optional<std::uint8_t> FreeIndex(const IndexedImage& before, const IndexedImage& after,
                                      const Rect& rect) {
  std::array<bool, 16> used{};
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    for (int x = rect.left; x < rect.left + rect.width; ++x) {
      if (!(before.At(x, y) == after.At(x, y))) {
        used[after.pixels[static_cast<std::size_t>(y) * after.width + x] & 15] = true;
      }
    }
  }
  for (std::uint8_t i = 0; i < 16; ++i) {
    if (!used[i]) return i;
  }
  return std::nullopt;
}

}  // namespace

GifAnimation::GifAnimation(const std::string& path) : file_(path) {}

GifAnimation::~GifAnimation() {
  if (gif_ != nullptr) {
    int error = 0;
    EGifCloseFile(gif_, &error);
  }
}

void GifAnimation::Check(int result, const char* step) {
  if (result == GIF_ERROR) {
    const char* why = GifErrorString(gif_ != nullptr ? gif_->Error : 0);
    throw host::OutputError("cannot write " + file_.path() + ": " + step + ": " +
                            (why != nullptr ? why : "failed"));
  }
}

IndexedImage GifAnimation::OnCanvas(const IndexedImage& image) const {
  if (image.width == shown_.width && image.height == shown_.height) return image;
  IndexedImage fitted;
  fitted.width = shown_.width;
  fitted.height = shown_.height;
  fitted.palette = image.palette;
  fitted.pixels.assign(static_cast<std::size_t>(fitted.width) * fitted.height, 0);
  for (int y = 0; y < std::min(image.height, fitted.height); ++y) {
    std::copy_n(&image.pixels[static_cast<std::size_t>(y) * image.width],
                std::min(image.width, fitted.width),
                &fitted.pixels[static_cast<std::size_t>(y) * fitted.width]);
  }
  return fitted;
}

void GifAnimation::AddFrame(const IndexedImage& image, double seconds) {
  const long start = Centiseconds(seconds);
  if (!pending_) {
    if (framesWritten_ == 0) {
      shown_.width = image.width;
      shown_.height = image.height;
    }
    pending_ = Pending{OnCanvas(image), start};
    return;
  }
  IndexedImage frame = OnCanvas(image);
  if (LookAlike(frame, pending_->image)) return;
  if (start - pending_->startCentiseconds < MinDelayCentiseconds) {
    pending_->image = std::move(frame);
    return;
  }
  Write(*pending_, start - pending_->startCentiseconds);
  pending_ = Pending{std::move(frame), start};
}

void GifAnimation::Finish(double endSeconds, double holdSeconds) {
  if (!pending_) throw host::OutputError("cannot write " + file_.path() + ": no frame to write");
  const long delay = std::max(0L, Centiseconds(endSeconds) - pending_->startCentiseconds) +
                     Centiseconds(holdSeconds);
  Write(*pending_, delay);
  pending_.reset();
  int error = 0;
  GifFileType* gif = gif_;
  gif_ = nullptr;
  if (EGifCloseFile(gif, &error) == GIF_ERROR) {
    throw host::OutputError("cannot write " + file_.path() + ": " + GifErrorString(error));
  }
  file_.Commit();
}

void GifAnimation::WriteHeader(const IndexedImage& first) {
  int error = 0;
  gif_ = EGifOpenFileHandle(file_.TakeDescriptor(), &error);
  if (gif_ == nullptr) {
    throw host::OutputError("cannot write " + file_.path() + ": " + GifErrorString(error));
  }
  EGifSetGifVersion(gif_, true);
  // The global table is the first written frame's, which may not be the first frame added.
  const auto colours = ColourMap(first);
  Check(EGifPutScreenDesc(gif_, first.width, first.height, 8, 0, colours.get()), "screen");
  // Loop for ever.
  const GifByteType loopName[] = "NETSCAPE2.0";
  const GifByteType loopCount[] = {1, 0, 0};
  Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE), "loop");
  Check(EGifPutExtensionBlock(gif_, 11, loopName), "loop");
  Check(EGifPutExtensionBlock(gif_, 3, loopCount), "loop");
  Check(EGifPutExtensionTrailer(gif_), "loop");
}

void GifAnimation::Write(const Pending& frame, long delayCentiseconds) {
  const IndexedImage& image = frame.image;
  const bool first = framesWritten_ == 0;
  if (first) WriteHeader(image);
  Rect rect = first ? Rect{0, 0, image.width, image.height} : ChangedRect(shown_, image);
  // A frame that changes nothing still needs a pixel to carry its delay.
  if (rect.empty()) rect = {0, 0, 1, 1};
  // An index rather than an optional: GCC 12 at -Os takes the optional for uninitialized.
  int transparent = NO_TRANSPARENT_COLOR;
  if (!first) {
    if (const auto free = FreeIndex(shown_, image, rect)) transparent = *free;
  }

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(std::min(delayCentiseconds, 65535L));
  control.TransparentColor = transparent;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension),
        "frame delay");

  const auto colours = ColourMap(image);
  Check(EGifPutImageDesc(gif_, rect.left, rect.top, rect.width, rect.height, false,
                         first ? nullptr : colours.get()),
        "frame");
  std::vector<GifPixelType> line(static_cast<std::size_t>(rect.width));
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const int at = rect.left + x;
      const std::uint8_t index = image.pixels[static_cast<std::size_t>(y) * image.width + at] & 15;
      line[x] = transparent != NO_TRANSPARENT_COLOR && shown_.At(at, y) == image.At(at, y)
                    ? static_cast<GifPixelType>(transparent)
                    : index;
    }
    Check(EGifPutLine(gif_, line.data(), rect.width), "frame");
  }
  shown_ = image;
  ++framesWritten_;
}

}  // namespace player::pixels
