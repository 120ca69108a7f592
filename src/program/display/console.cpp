#include "program/display/console.h"

#include "pc/pc.h"
#include "program/display/break.h"
#include "program/display/console_state.h"
#include "program/display/text_pages.h"

namespace display {

namespace {

constexpr std::uint16_t BiosDataSegment = 0x0040;
constexpr std::uint16_t BiosRowsMinusOne = 0x0084;  // EGA and later
constexpr std::uint8_t MonochromeTextMode = 7;
constexpr std::uint8_t ColourTextMode80 = 3;

bool IsTextMode(std::uint8_t mode) {
  return mode <= 3 || mode == MonochromeTextMode;
}

std::uint8_t VideoMode(std::uint8_t& columns) {
  pc::Registers r;
  r.ax = pc::Word(0x0F, 0);
  pc::CallVideoBios(r);
  columns = pc::HighByte(r.ax);
  return static_cast<std::uint8_t>(pc::LowByte(r.ax) & 0x7F);
}

void MoveHardwareCursor() {
  pc::Registers r;
  r.ax = pc::Word(0x02, 0);
  r.bx = 0;
  r.dx = pc::Word(Console.row, Console.column);
  pc::CallVideoBios(r);
}

void ScrollWindowUp(std::uint8_t lines) {
  pc::Registers r;
  r.ax = pc::Word(0x06, lines);
  r.bx = pc::Word(Console.attribute, 0);
  r.cx = pc::Word(0, 0);
  r.dx = pc::Word(Console.lastRow, Console.lastColumn);
  pc::CallVideoBios(r);
}

void LineFeed() {
  if (Console.row < Console.lastRow) {
    ++Console.row;
  } else {
    ScrollWindowUp(1);
  }
}

void PutCharacter(char character) {
  const std::uint16_t offset =
      static_cast<std::uint16_t>(2 * (Console.row * (Console.lastColumn + 1) + Console.column));
  pc::WriteMemory(Console.pageSegment, offset, static_cast<std::uint8_t>(character));
  pc::WriteMemory(Console.pageSegment, static_cast<std::uint16_t>(offset + 1), Console.attribute);
  if (Console.column < Console.lastColumn) {
    ++Console.column;
  } else {
    Console.column = 0;
    LineFeed();
  }
}

}  // namespace

void StartConsole() {
  std::uint8_t columns = 0;
  std::uint8_t mode = VideoMode(columns);
  if (!IsTextMode(mode)) {
    pc::Registers r;
    r.ax = pc::Word(0x00, ColourTextMode80);
    pc::CallVideoBios(r);
    mode = VideoMode(columns);
  }
  Console.pageSegment = mode == MonochromeTextMode ? MonochromeTextSegment : ColourTextSegment;
  Console.lastColumn = static_cast<std::uint8_t>(columns - 1);
  Console.lastRow = pc::ReadMemory(BiosDataSegment, BiosRowsMinusOne);

  pc::Registers cursor;
  cursor.ax = pc::Word(0x03, 0);
  pc::CallVideoBios(cursor);
  Console.row = pc::HighByte(cursor.dx);
  Console.column = pc::LowByte(cursor.dx);

  pc::Registers cell;
  cell.ax = pc::Word(0x08, 0);
  pc::CallVideoBios(cell);
  Console.attribute = static_cast<std::uint8_t>(pc::HighByte(cell.ax) & 0x7F);

  HookBreak();
}

void ClearScreen() {
  ScrollWindowUp(0);
  Console.row = 0;
  Console.column = 0;
  MoveHardwareCursor();
}

void SetTextForeground(std::uint8_t colour) {
  std::uint8_t attribute = static_cast<std::uint8_t>((Console.attribute & 0x70) | (colour & 0x0F));
  if (colour >= 16) attribute = static_cast<std::uint8_t>(attribute | 0x80);
  Console.attribute = attribute;
}

void WriteLineIgnoringBreak(const char* text) {
  for (; *text != 0; ++text) PutCharacter(*text);
  Console.column = 0;
  LineFeed();
  MoveHardwareCursor();
}

std::uint8_t WriteLine(const char* text) {
  WriteLineIgnoringBreak(text);
  ActOnPendingBreak();
  return 0;
}

void SetCursorShape(std::uint16_t shape) {
  pc::Registers r;
  r.ax = pc::Word(0x01, 0);
  r.cx = shape;
  pc::CallVideoBios(r);
}

}  // namespace display
