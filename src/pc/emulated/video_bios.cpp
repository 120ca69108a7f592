// Interrupt 10h and the display state it keeps in the BIOS data area.
#include <algorithm>

#include "pc/emulated/cursor_emulation.h"
#include "pc/emulated/machine.h"

namespace pc::emulated {

namespace {

using namespace bios_data;

std::uint16_t CursorSlot(std::uint8_t page) {
  return static_cast<std::uint16_t>(CursorPositions + 2 * (page & 7));
}

}  // namespace

const VideoModeInfo& Machine::videoMode() const {
  const VideoModeInfo* mode = FindVideoMode(memory_.Read(Segment, VideoMode) & 0x7F);
  return mode != nullptr ? *mode : *FindVideoMode(3);
}

std::uint8_t Machine::textRows() const {
  return static_cast<std::uint8_t>(memory_.Read(Segment, RowsMinusOne) + 1);
}
std::uint8_t Machine::textColumns() const {
  return memory_.Read(Segment, Columns);
}
std::uint8_t Machine::cursorRow() const {
  return memory_.Read(Segment, CursorSlot(0) + 1);
}
std::uint8_t Machine::cursorColumn() const {
  return memory_.Read(Segment, CursorSlot(0));
}
std::uint16_t Machine::cursorShape() const {
  return memory_.ReadWord(Segment, CursorShape);
}

bool Machine::cursorVisible() const {
  return videoMode().text && CursorShown({crtcCursorStart_, crtcCursorEnd_});
}

void Machine::ProgramCursorShape(std::uint16_t shape) {
  memory_.WriteWord(Segment, CursorShape, shape);
  const CursorRegisters crtc = EmulateCursorShape(shape, memory_.Read(Segment, CharacterHeight));
  crtcCursorStart_ = crtc.start;
  crtcCursorEnd_ = crtc.end;
}

bool Machine::blinkEnabled() const {
  return (memory_.Read(Segment, ModeControl) & 0x20) != 0;
}

std::uint16_t Machine::TextPageSegment() const {
  return videoMode().segment;
}

void Machine::SetVideoMode(std::uint8_t number) {
  const VideoModeInfo* mode = FindVideoMode(number & 0x7F);
  if (mode == nullptr) return;  // the BIOS ignores modes it does not have
  memory_.Write(Segment, VideoMode, mode->number);
  memory_.WriteWord(Segment, Columns, mode->columns);
  memory_.WriteWord(Segment, PageBytes, mode->pageBytes);
  memory_.WriteWord(Segment, PageOffset, 0);
  for (std::uint8_t page = 0; page < 8; ++page) memory_.WriteWord(Segment, CursorSlot(page), 0);
  memory_.Write(Segment, ActivePage, 0);
  memory_.WriteWord(Segment, CrtcPort, IsMonochrome(*mode) ? 0x3B4 : 0x3D4);
  memory_.Write(Segment, RowsMinusOne, static_cast<std::uint8_t>(mode->rows - 1));
  memory_.Write(Segment, CharacterHeight, mode->characterHeight);
  ProgramCursorShape(mode->cursorShape);
  const std::uint8_t control = memory_.Read(Segment, ModeControl);
  memory_.Write(Segment, ModeControl, static_cast<std::uint8_t>(control | 0x20));
  if (mode->text) {
    dac_.LoadTextPalette();
  } else {
    dac_.LoadGraphicsPalette();
  }
  if ((number & 0x80) != 0) return;  // bit 7: keep the video memory
  if (mode->text) {
    for (std::uint32_t i = 0; i < 0x8000; i += 2) {
      memory_.WriteWord(mode->segment, static_cast<std::uint16_t>(i), 0x0720);
    }
  } else {
    for (std::uint32_t i = 0; i < 0x10000; ++i) {
      memory_.Write(mode->segment, static_cast<std::uint16_t>(i), 0);
    }
  }
}

void Machine::SetTextRows(std::uint8_t rows) {
  if (!videoMode().text) return;
  memory_.Write(Segment, RowsMinusOne, static_cast<std::uint8_t>(rows - 1));
  memory_.Write(Segment, CharacterHeight, 8);
  memory_.WriteWord(Segment, PageBytes, static_cast<std::uint16_t>(rows * textColumns() * 2));
  ProgramCursorShape(0x0607);
}

void Machine::SetBlinkEnabled(bool blink) {
  const std::uint8_t control = memory_.Read(Segment, ModeControl);
  memory_.Write(Segment, ModeControl,
                static_cast<std::uint8_t>(blink ? control | 0x20 : control & ~0x20));
}

void Machine::SetCursorPosition(std::uint8_t row, std::uint8_t column) {
  memory_.WriteWord(Segment, CursorSlot(0), Word(row, column));
}

void Machine::SetCursorShape(std::uint16_t shape) {
  ProgramCursorShape(shape);
}

void Machine::ScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top,
                       std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
  const VideoModeInfo& mode = videoMode();
  const int columns = textColumns();
  bottom = std::min<std::uint8_t>(bottom, static_cast<std::uint8_t>(textRows() - 1));
  right = std::min<std::uint8_t>(right, static_cast<std::uint8_t>(columns - 1));
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = static_cast<std::uint8_t>(height);
  if (!mode.text) {
    // A graphics mode is cleared to the attribute's colour, whatever the line count.
    const int cell = mode.characterHeight;
    for (int y = top * cell; y < (bottom + 1) * cell && y < mode.pixelHeight; ++y) {
      for (int x = left * 8; x < (right + 1) * 8 && x < mode.pixelWidth; ++x) {
        memory_.Write(mode.segment, static_cast<std::uint16_t>(y * mode.pixelWidth + x), attribute);
      }
    }
    return;
  }
  auto cellOffset = [&](int row, int column) {
    return static_cast<std::uint16_t>(2 * (row * columns + column));
  };
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const int from = row + lines;
      const std::uint16_t word = from <= bottom
                                     ? memory_.ReadWord(mode.segment, cellOffset(from, column))
                                     : Word(attribute, ' ');
      memory_.WriteWord(mode.segment, cellOffset(row, column), word);
    }
  }
}

void Machine::VideoBios(Registers& r) {
  const std::uint8_t function = HighByte(r.ax);
  const std::uint8_t page = HighByte(r.bx);
  switch (function) {
    case 0x00:
      SetVideoMode(LowByte(r.ax));
      break;
    case 0x01:
      SetCursorShape(r.cx);
      break;
    case 0x02:
      memory_.WriteWord(Segment, CursorSlot(page), r.dx);
      break;
    case 0x03:
      r.dx = memory_.ReadWord(Segment, CursorSlot(page));
      r.cx = cursorShape();
      break;
    case 0x06:
      ScrollUp(LowByte(r.ax), HighByte(r.bx), HighByte(r.cx), LowByte(r.cx), HighByte(r.dx),
               LowByte(r.dx));
      break;
    case 0x08: {
      if (!videoMode().text) {
        r.ax = 0;  // no character recognised
        break;
      }
      const std::uint16_t position = memory_.ReadWord(Segment, CursorSlot(page));
      const std::uint16_t offset =
          static_cast<std::uint16_t>(memory_.ReadWord(Segment, PageBytes) * (page & 7) +
                                     2 * (HighByte(position) * textColumns() + LowByte(position)));
      r.ax = memory_.ReadWord(TextPageSegment(), offset);
      break;
    }
    case 0x0F:
      r.ax = Word(textColumns(), memory_.Read(Segment, VideoMode));
      r.bx = Word(memory_.Read(Segment, ActivePage), LowByte(r.bx));
      break;
    default:
      NoteUnimplemented(0x10, r);
      break;
  }
}

}  // namespace pc::emulated
