#include "xwd_image.h"

#include <cstdio>
#include <memory>

namespace window_tests {

namespace {

std::uint32_t Be32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 |
         static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

int Shift(std::uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

Screenshot ParseXwd(const std::vector<std::uint8_t>& dump) {
  Screenshot shot;
  constexpr std::size_t HeaderWords = 25;
  if (dump.size() < HeaderWords * 4) {
    shot.failure = "xwd dump too short";
    return shot;
  }
  auto field = [&](int index) { return Be32(dump, static_cast<std::size_t>(index) * 4); };
  const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                      byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                      redMask = field(14), greenMask = field(15), blueMask = field(16),
                      colours = field(19);
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) {
    shot.failure = "xwd dump not a 24/32-bit ZPixmap";
    return shot;
  }
  const std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
  if (dump.size() < start + static_cast<std::size_t>(bytesPerLine) * height) {
    shot.failure = "xwd dump cut short";
    return shot;
  }
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  const int bytes = static_cast<int>(bitsPerPixel / 8);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = start + static_cast<std::size_t>(y) * bytesPerLine + x * bytes;
      std::uint32_t value = 0;
      for (int b = 0; b < bytes; ++b) {
        const std::uint32_t byte = dump[at + b];
        value |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
      }
      shot.rgb.push_back(static_cast<std::uint8_t>((value & redMask) >> Shift(redMask)));
      shot.rgb.push_back(static_cast<std::uint8_t>((value & greenMask) >> Shift(greenMask)));
      shot.rgb.push_back(static_cast<std::uint8_t>((value & blueMask) >> Shift(blueMask)));
    }
  }
  return shot;
}

Screenshot TakeScreenshot(unsigned long windowId) {
  const std::string command = "timeout 30 xwd -silent -id " + std::to_string(windowId);
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  Screenshot shot;
  if (!pipe) {
    shot.failure = "cannot run xwd";
    return shot;
  }
  std::vector<std::uint8_t> dump;
  std::uint8_t buffer[65536];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
    dump.insert(dump.end(), buffer, buffer + got);
  }
  return ParseXwd(dump);
}

}  // namespace window_tests
