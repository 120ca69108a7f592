// The console: text written straight into the text page, the screen cleared, the text colour, the
// cursor shape. It owns the attribute for text and clearing, and the cursor.
#pragma once

#include <cstdint>

namespace display {

// Takes over the display: a text mode, the window over the whole screen, the text attribute from
// the cell under the cursor (blink bit cleared), Ctrl-Break hooked.
void StartConsole();

// Blanks in the text attribute over the whole window; the cursor to the top-left corner.
void ClearScreen();

// Keeps the background bits; foreground := colour mod 16; bit 7 := colour >= 16.
void SetTextForeground(std::uint8_t colour);

// Writes `text` (NUL-terminated) at the cursor, then a line end, and acts on a pending break.
// Always returns 0: writing to text memory cannot fail. The result stays, and the closing message
// still tests it after every line, because that test and its report line (AbortProgram) are part
// of the program's sequence, made for a console whose writes could fail.
std::uint8_t WriteLine(const char* text);

// Interrupt 10h function 01h.
void SetCursorShape(std::uint16_t shape);

// Writes `text` and a line end without acting on a pending break: how the break itself is shown.
void WriteLineIgnoringBreak(const char* text);

}  // namespace display
