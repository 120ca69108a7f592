// The escape sequences the player sends to any terminal, named once; the colours' own are in
// colour_codes.h and console_codes.h, the requests in link_requests.h.
#pragma once

#include <string>
#include <string_view>

namespace player::terminal {

// How long the start of a sequence the terminal sends waits for its rest: a slow link splits a
// reply, and a person types nothing in the middle of one.
inline constexpr double UnfinishedSequenceSeconds = 1.0;

// Every frame is one synchronized update: the terminal shows it whole.
inline constexpr std::string_view BeginUpdate = "\x1b[?2026h";
inline constexpr std::string_view EndUpdate = "\x1b[?2026l";
// CAN: ends any sequence cut off mid-way.
inline constexpr std::string_view Cancel = "\x18";
inline constexpr std::string_view ResetAttributes = "\x1b[0m";
inline constexpr std::string_view ClearScreen = "\x1b[2J";
inline constexpr std::string_view ShowCursor = "\x1b[?25h";
inline constexpr std::string_view HideCursor = "\x1b[?25l";
// The control sequence introducer: parameters and a final byte follow.
inline constexpr std::string_view ControlSequence = "\x1b[";
// Final bytes: CUF, the cursor n columns right (1 without n); CUP, the cursor to row;column from
// 1 (column 1 without it); SGR, attributes and colours.
inline constexpr char CursorForward = 'C';
inline constexpr char CursorPosition = 'H';
inline constexpr char SelectGraphicRendition = 'm';

// What ends a frame cut off on the way: any sequence, and the synchronized update.
inline std::string CutOff() {
  return std::string(Cancel) + std::string(EndUpdate);
}

// The cursor to `row`, `column` (from 1).
inline void AppendCursorPosition(std::string& out, unsigned row, unsigned column) {
  out += ControlSequence;
  out += std::to_string(row);
  out.push_back(';');
  out += std::to_string(column);
  out.push_back(CursorPosition);
}

}  // namespace player::terminal
