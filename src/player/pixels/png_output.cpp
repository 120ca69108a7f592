#include "player/pixels/png_output.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "player/host/atomic_file.h"

namespace player::pixels {

void WritePng(const IndexedImage& image, const std::string& path) {
  host::AtomicFile file(path);
  std::FILE* stream = fdopen(file.TakeDescriptor(), "wb");
  if (stream == nullptr) throw host::OutputError("cannot write " + path + ": out of memory");

  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = 16;
  std::uint8_t colourMap[16 * 3];
  for (int i = 0; i < 16; ++i) {
    colourMap[3 * i] = image.palette[i].red;
    colourMap[3 * i + 1] = image.palette[i].green;
    colourMap[3 * i + 2] = image.palette[i].blue;
  }
  const int written =
      png_image_write_to_stdio(&png, stream, 0, image.pixels.data(), image.width, colourMap);
  const std::string why = written ? "" : png.message;
  png_image_free(&png);
  const bool flushed = std::fflush(stream) == 0;
  const int flushError = errno;
  std::fclose(stream);
  if (!written) throw host::OutputError("cannot write " + path + ": " + why);
  if (!flushed) throw host::OutputError("cannot write " + path + ": " + std::strerror(flushError));
  file.Commit();
}

}  // namespace player::pixels
