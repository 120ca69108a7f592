#include "player/pixels/psf_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace player::pixels {

namespace {

// Far more than any console font needs; a bigger file is not one.
constexpr std::size_t MaxFileBytes = 16 << 20;

}  // namespace

Font LoadPsfFile(const std::string& path) {
  errno = 0;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw FontError("cannot read font " + path + ": " +
                    (errno != 0 ? std::strerror(errno) : "out of memory"));
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[8192];
  for (;;) {
    const int got = gzread(file, buffer, sizeof buffer);
    if (got < 0) {
      int code = 0;
      const std::string why = gzerror(file, &code);
      gzclose(file);
      throw FontError("cannot read font " + path + ": " +
                      (code == Z_ERRNO ? std::strerror(errno) : why));
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > MaxFileBytes) {
      gzclose(file);
      throw FontError("font " + path + " is not a PSF font: too large");
    }
  }
  gzclose(file);
  try {
    return ParsePsf(bytes);
  } catch (const FontError& error) {
    throw FontError("font " + path + " is broken: " + error.what());
  }
}

}  // namespace player::pixels
