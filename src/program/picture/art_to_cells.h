// Turns the picture as drawn in the source (code page 437 glyphs written as their Unicode
// equivalents, plus a parallel map of one attribute letter per cell) into the stored bytes, at
// compile time. Both texts are 25 lines of 80 cells, each line framed by '|' so that blanks at the
// end of a line survive editors.
#pragma once

#include <cstdint>

#include "program/picture/screen_picture.h"

namespace picture {

constexpr int PictureColumns = 80;
constexpr int PictureRows = 25;
constexpr char ArtFrame = '|';

struct GlyphCode {
  char32_t glyph;
  std::uint8_t code;
};

// The block graphics the picture draws with; printable ASCII stands for itself.
inline constexpr GlyphCode BlockGlyphs[] = {
    {U' ', 0x20}, {U'█', 0xDB}, {U'▄', 0xDC}, {U'▀', 0xDF}, {U'░', 0xB0},
    {U'▒', 0xB1}, {U'▓', 0xB2}, {U'■', 0xFE}, {U'▐', 0xDE},
};

struct AttributeLetter {
  char letter;
  std::uint8_t attribute;
};

inline constexpr AttributeLetter AttributeLetters[] = {
    {'b', 0x01},  // blue
    {'g', 0x08},  // dark grey
    {'w', 0x0F},  // white, only ever on blanks
    {'t', 0x18},  // grey on blue, the tag
    {'r', 0x04},  // red, only ever on a blank
};

enum class ArtFault : std::uint8_t {
  None,
  MissingFrame,      // a line does not begin with '|' or does not end with '|' and a line break
  RowWidth,          // a line holds other than 80 cells
  RowCount,          // other than 25 lines
  BadUtf8,           // the art is not valid UTF-8
  UnknownGlyph,      // a glyph with no code page 437 byte here
  UnknownAttribute,  // an attribute letter not in AttributeLetters
};

struct ConvertedArt {
  StoredPicture picture;
  ArtFault fault;
  int faultRow;  // -1 when there is no fault
  int faultColumn;
};

namespace art_detail {

struct Decoded {
  char32_t code_point;
  int length;  // 0: not valid UTF-8
};

constexpr Decoded DecodeUtf8(const char8_t* text) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  int length = 0;
  char32_t code_point = 0;
  if (lead < 0x80) return {lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return {0, 0};
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    code_point = (code_point << 6) | (next & 0x3F);
  }
  return {code_point, length};
}

// 0 when the glyph has no byte: the picture never stores a NUL.
constexpr std::uint8_t GlyphToCode(char32_t glyph) {
  for (const GlyphCode& entry : BlockGlyphs) {
    if (entry.glyph == glyph) return entry.code;
  }
  if (glyph >= 0x21 && glyph <= 0x7E) return static_cast<std::uint8_t>(glyph);
  return 0;
}

// 0 for an unknown letter: attribute 00h is never drawn.
constexpr std::uint8_t LetterToAttribute(char letter) {
  for (const AttributeLetter& entry : AttributeLetters) {
    if (entry.letter == letter) return entry.attribute;
  }
  return 0;
}

constexpr int CellOffset(int row, int column) {
  return PictureHeaderBytes + 2 * (row * PictureColumns + column);
}

constexpr void SetFault(ConvertedArt& out, ArtFault fault, int row, int column) {
  if (out.fault != ArtFault::None) return;
  out.fault = fault;
  out.faultRow = row;
  out.faultColumn = column;
}

// Walks a framed text, handing each cell's character to store(row, column, character). Returns
// false after recording a fault of the frame, width, count or encoding.
template <bool Utf8, typename Char, typename Store>
constexpr bool WalkFramedRows(const Char* text, ConvertedArt& out, Store store) {
  int at = 0;
  while (text[at] == '\n') ++at;
  for (int row = 0; row < PictureRows; ++row) {
    if (text[at] != ArtFrame) {
      SetFault(out, text[at] == 0 ? ArtFault::RowCount : ArtFault::MissingFrame, row, 0);
      return false;
    }
    ++at;
    int column = 0;
    while (text[at] != ArtFrame) {
      if (text[at] == 0 || text[at] == '\n') {
        SetFault(out, ArtFault::MissingFrame, row, column);
        return false;
      }
      char32_t glyph = static_cast<std::uint8_t>(text[at]);
      int length = 1;
      if constexpr (Utf8) {
        const Decoded decoded = DecodeUtf8(text + at);
        if (decoded.length == 0) {
          SetFault(out, ArtFault::BadUtf8, row, column);
          return false;
        }
        glyph = decoded.code_point;
        length = decoded.length;
      }
      if (column < PictureColumns) store(row, column, glyph);
      at += length;
      ++column;
    }
    if (column != PictureColumns) {
      SetFault(out, ArtFault::RowWidth, row, column);
      return false;
    }
    ++at;
    if (text[at] != '\n' && text[at] != 0) {
      SetFault(out, ArtFault::MissingFrame, row, column);
      return false;
    }
    if (text[at] == '\n') ++at;
  }
  while (text[at] == '\n' || text[at] == ' ') ++at;
  if (text[at] != 0) {
    SetFault(out, ArtFault::RowCount, PictureRows, 0);
    return false;
  }
  return true;
}

}  // namespace art_detail

// art: UTF-8 glyphs; attributes: one letter of AttributeLetters per cell.
constexpr ConvertedArt ArtToCells(const char8_t* art, const char* attributes) {
  ConvertedArt out{};
  out.fault = ArtFault::None;
  out.faultRow = -1;
  out.faultColumn = -1;
  const std::uint8_t header[PictureHeaderBytes] = {
      PictureColumns, 0, PictureRows, 0, PictureCellBytes & 0xFF, PictureCellBytes >> 8};
  for (int i = 0; i < PictureHeaderBytes; ++i) out.picture.bytes[i] = header[i];

  art_detail::WalkFramedRows<true>(art, out, [&out](int row, int column, char32_t glyph) {
    const std::uint8_t code = art_detail::GlyphToCode(glyph);
    if (code == 0) art_detail::SetFault(out, ArtFault::UnknownGlyph, row, column);
    out.picture.bytes[art_detail::CellOffset(row, column)] = code;
  });
  art_detail::WalkFramedRows<false>(attributes, out, [&out](int row, int column, char32_t letter) {
    const std::uint8_t attribute = art_detail::LetterToAttribute(static_cast<char>(letter));
    if (attribute == 0) art_detail::SetFault(out, ArtFault::UnknownAttribute, row, column);
    out.picture.bytes[art_detail::CellOffset(row, column) + 1] = attribute;
  });
  return out;
}

}  // namespace picture
