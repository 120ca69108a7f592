#include "player/pixels/psf_font.h"

namespace player::pixels {

namespace {

constexpr std::uint8_t Psf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t Psf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t Psf1Has512 = 0x01;
constexpr std::uint8_t Psf1HasTable = 0x02;
constexpr std::uint32_t Psf2HasTable = 0x01;
constexpr std::uint16_t Psf1Separator = 0xFFFF;
constexpr std::uint16_t Psf1Sequence = 0xFFFE;
constexpr std::uint8_t Psf2Separator = 0xFF;
constexpr std::uint8_t Psf2Sequence = 0xFE;

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void TakeGlyphs(std::span<const std::uint8_t> bytes, std::size_t start, Font& font) {
  const std::size_t size =
      static_cast<std::size_t>(font.glyphCount) * font.height * font.bytesPerRow;
  if (bytes.size() < start || bytes.size() - start < size) {
    throw FontError("the glyphs are cut short");
  }
  font.bitmaps.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                      bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
}

void ReadPsf1Table(std::span<const std::uint8_t> table, Font& font) {
  std::size_t at = 0;
  for (auto& codes : font.unicode) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > table.size()) throw FontError("the Unicode table is cut short");
      const auto value = static_cast<std::uint16_t>(table[at] | table[at + 1] << 8);
      at += 2;
      if (value == Psf1Separator) break;
      if (value == Psf1Sequence) inSequence = true;
      if (!inSequence) codes.push_back(value);
    }
  }
}

// One UTF-8 character at `at`; throws on a malformed one.
char32_t DecodeUtf8(std::span<const std::uint8_t> text, std::size_t& at) {
  const std::uint8_t lead = text[at++];
  int extra = 0;
  char32_t value = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    extra = 3;
    value = lead & 0x07;
  } else if (lead >= 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if (lead >= 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if (lead >= 0x80) {
    throw FontError("the Unicode table holds a malformed character");
  }
  for (int i = 0; i < extra; ++i) {
    if (at >= text.size() || (text[at] & 0xC0) != 0x80) {
      throw FontError("the Unicode table holds a malformed character");
    }
    value = value << 6 | (text[at++] & 0x3F);
  }
  return value;
}

void ReadPsf2Table(std::span<const std::uint8_t> table, Font& font) {
  std::size_t at = 0;
  for (auto& codes : font.unicode) {
    bool inSequence = false;
    for (;;) {
      if (at >= table.size()) throw FontError("the Unicode table is cut short");
      if (table[at] == Psf2Separator) {
        ++at;
        break;
      }
      if (table[at] == Psf2Sequence) {
        ++at;
        inSequence = true;
        continue;
      }
      const char32_t value = DecodeUtf8(table, at);
      if (!inSequence) codes.push_back(value);
    }
  }
}

Font ParsePsf1(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) throw FontError("the header is cut short");
  const std::uint8_t mode = bytes[2];
  Font font;
  font.width = 8;
  font.bytesPerRow = 1;
  font.height = bytes[3];
  font.glyphCount = (mode & Psf1Has512) != 0 ? 512 : 256;
  if (font.height == 0) throw FontError("the glyphs have no rows");
  TakeGlyphs(bytes, 4, font);
  if ((mode & Psf1HasTable) != 0) {
    font.unicode.resize(static_cast<std::size_t>(font.glyphCount));
    ReadPsf1Table(bytes.subspan(4 + font.bitmaps.size()), font);
  }
  return font;
}

Font ParsePsf2(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 32) throw FontError("the header is cut short");
  const std::uint32_t headerSize = Le32(bytes, 8);
  const std::uint32_t flags = Le32(bytes, 12);
  const std::uint32_t count = Le32(bytes, 16);
  const std::uint32_t glyphBytes = Le32(bytes, 20);
  const std::uint32_t height = Le32(bytes, 24);
  const std::uint32_t width = Le32(bytes, 28);
  if (headerSize < 32 || headerSize > bytes.size()) throw FontError("the header size is wrong");
  if (width == 0 || height == 0 || width > 64 || height > 64) {
    throw FontError("the glyph size is out of range");
  }
  if (count == 0 || count > 65536) throw FontError("the glyph count is out of range");
  Font font;
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.bytesPerRow = (font.width + 7) / 8;
  font.glyphCount = static_cast<int>(count);
  if (glyphBytes != static_cast<std::uint32_t>(font.height * font.bytesPerRow)) {
    throw FontError("the glyph byte count does not match the glyph size");
  }
  TakeGlyphs(bytes, headerSize, font);
  if ((flags & Psf2HasTable) != 0) {
    font.unicode.resize(count);
    ReadPsf2Table(bytes.subspan(headerSize + font.bitmaps.size()), font);
  }
  return font;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

Font ParsePsf(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, Psf2Magic)) return ParsePsf2(bytes);
  if (StartsWith(bytes, Psf1Magic)) return ParsePsf1(bytes);
  throw FontError("not a PSF font");
}

}  // namespace player::pixels
