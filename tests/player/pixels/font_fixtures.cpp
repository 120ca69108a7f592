#include "font_fixtures.h"

#include <zlib.h>

namespace pixel_tests {

namespace {

void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendLe16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

std::uint8_t NumberedRow(int glyph, int row) {
  return static_cast<std::uint8_t>(glyph * 7 + row * 13 + 1);
}

void AppendUtf8(std::vector<std::uint8_t>& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<std::uint8_t>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | code >> 6));
    out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<std::uint8_t>(0xE0 | code >> 12));
    out.push_back(static_cast<std::uint8_t>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<std::uint8_t>(0xF0 | code >> 18));
    out.push_back(static_cast<std::uint8_t>(0x80 | (code >> 12 & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
  }
}

std::vector<std::uint8_t> MakePsf1(int height, std::uint8_t (*rowBits)(int, int),
                                   const std::vector<char32_t>& unicode) {
  std::vector<std::uint8_t> out = {0x36, 0x04, static_cast<std::uint8_t>(unicode.empty() ? 0 : 2),
                                   static_cast<std::uint8_t>(height)};
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (int row = 0; row < height; ++row) out.push_back(rowBits(glyph, row));
  }
  for (std::size_t glyph = 0; glyph < unicode.size(); ++glyph) {
    AppendLe16(out, static_cast<std::uint16_t>(unicode[glyph]));
    if (glyph == 0) {
      // A sequence (a letter and a combining mark) that is not a code of its own.
      AppendLe16(out, 0xFFFE);
      AppendLe16(out, 'e');
      AppendLe16(out, 0x0301);
    }
    AppendLe16(out, 0xFFFF);
  }
  return out;
}

std::vector<std::uint8_t> MakePsf2(int width, int height, int glyphs,
                                   std::uint8_t (*rowBits)(int, int),
                                   const std::vector<char32_t>& unicode) {
  const int bytesPerRow = (width + 7) / 8;
  std::vector<std::uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
  AppendLe32(out, 0);   // version
  AppendLe32(out, 32);  // header size
  AppendLe32(out, unicode.empty() ? 0 : 1);
  AppendLe32(out, static_cast<std::uint32_t>(glyphs));
  AppendLe32(out, static_cast<std::uint32_t>(height * bytesPerRow));
  AppendLe32(out, static_cast<std::uint32_t>(height));
  AppendLe32(out, static_cast<std::uint32_t>(width));
  for (int glyph = 0; glyph < glyphs; ++glyph) {
    for (int row = 0; row < height; ++row) {
      for (int b = 0; b < bytesPerRow; ++b) {
        out.push_back(b == 0 ? rowBits(glyph, row) : static_cast<std::uint8_t>(0xA0 + b));
      }
    }
  }
  for (std::size_t glyph = 0; glyph < unicode.size(); ++glyph) {
    AppendUtf8(out, unicode[glyph]);
    if (glyph == 0) {
      out.push_back(0xFE);
      AppendUtf8(out, 'e');
      AppendUtf8(out, 0x0301);
    }
    out.push_back(0xFF);
  }
  return out;
}

bool WriteGzip(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  gzFile file = gzopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const int written = gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
  return gzclose(file) == Z_OK && written == static_cast<int>(bytes.size());
}

}  // namespace pixel_tests
