#include "player/pixels/psf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "player/pixels/text_renderer.h"

namespace player::pixels {

namespace {

// Far more than any console font needs; a bigger file is not one.
constexpr std::size_t MaxFileBytes = 16 << 20;

[[noreturn]] void CannotRead(const std::string& path, const std::string& why) {
  throw FontError("cannot read font " + path + ": " + why);
}

// Opens `path` for gzread, refusing what is not a regular file: a pipe or a device would have
// it wait for ever or read without end.
gzFile OpenRegularFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;  // the default font is console-data's: named where it is missing
    CannotRead(
        path, std::string(std::strerror(error)) +
                  (error == ENOENT && path == INTRO_DEFAULT_FONT ? " (package console-data)" : ""));
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    const int error = errno;
    close(fd);
    CannotRead(path, std::strerror(error));
  }
  if (!S_ISREG(status.st_mode)) {
    close(fd);
    CannotRead(path, S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file");
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  errno = 0;
  gzFile file = gzdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    CannotRead(path, "out of memory");
  }
  return file;
}

}  // namespace

Font LoadPsfFile(const std::string& path) {
  gzFile file = OpenRegularFile(path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[8192];
  for (;;) {
    const int got = gzread(file, buffer, sizeof buffer);
    const int error = errno;
    int code = Z_OK;
    const std::string why = gzerror(file, &code);
    // At the end of the file, zlib says Z_BUF_ERROR when a gzip stream stopped short of its end.
    if (got < 0 || (got == 0 && code != Z_OK)) {
      gzclose(file);
      CannotRead(path, code == Z_ERRNO       ? std::strerror(error)
                       : code == Z_BUF_ERROR ? "the compressed file is cut short"
                                             : why);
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

Font LoadTextModeFont(const std::string& path) {
  Font font = LoadPsfFile(path);
  CheckTextModeFont(font, path);
  return font;
}

}  // namespace player::pixels
