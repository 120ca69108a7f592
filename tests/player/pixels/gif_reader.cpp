#include "gif_reader.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

namespace pixel_tests {

using player::Rgb8;

std::vector<Rgb8> Colours(const player::pixels::IndexedImage& image) {
  std::vector<Rgb8> colours;
  for (const auto index : image.pixels) colours.push_back(image.palette[index]);
  return colours;
}

const GifFrame& GifMovie::At(long centiseconds) const {
  long start = 0;
  for (const auto& frame : frames) {
    if (centiseconds < start + frame.delayCentiseconds) return frame;
    start += frame.delayCentiseconds;
  }
  return frames.back();
}

long GifMovie::TotalCentiseconds() const {
  long total = 0;
  for (const auto& frame : frames) total += frame.delayCentiseconds;
  return total;
}

std::optional<GifMovie> DecodeGif(const std::string& path, std::string& failure) {
  failure.clear();
  GifMovie movie;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    failure = "cannot open " + path + ": " + GifErrorString(error);
    return std::nullopt;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    failure = "cannot read " + path + ": " + GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  movie.width = gif->SWidth;
  movie.height = gif->SHeight;
  std::vector<Rgb8> picture(static_cast<std::size_t>(movie.width) * movie.height);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        movie.loops = true;
      }
    }
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    GifFrame frame;
    const GifImageDesc& desc = image.ImageDesc;
    frame.rect = {desc.Left, desc.Top, desc.Width, desc.Height};
    frame.delayCentiseconds = control.DelayTime;
    frame.transparent = control.TransparentColor != NO_TRANSPARENT_COLOR;
    frame.localColours = desc.ColorMap != nullptr;
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    // What a decoder would have to guess at is a fault of the writer.
    const std::string where = path + ", frame " + std::to_string(i);
    if (desc.Left < 0 || desc.Top < 0 || desc.Left + desc.Width > movie.width ||
        desc.Top + desc.Height > movie.height) {
      failure = where + ": the frame reaches beyond the screen";
    } else if (map == nullptr) {
      failure = where + ": no colour table";
    }
    if (!failure.empty()) {
      DGifCloseFile(gif, &error);
      return std::nullopt;
    }
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        if (index == control.TransparentColor) continue;
        if (index >= map->ColorCount) {
          failure = where + ": colour " + std::to_string(index) + " is not in its table";
          DGifCloseFile(gif, &error);
          return std::nullopt;
        }
        const GifColorType& c = map->Colors[index];
        picture[static_cast<std::size_t>(desc.Top + y) * movie.width + desc.Left + x] =
            Rgb8{c.Red, c.Green, c.Blue};
      }
    }
    frame.picture = picture;
    movie.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return movie;
}

GifMovie ReadGif(const std::string& path) {
  std::string failure;
  auto movie = DecodeGif(path, failure);
  if (!movie) ADD_FAILURE() << failure;
  return movie.value_or(GifMovie{});
}

}  // namespace pixel_tests
