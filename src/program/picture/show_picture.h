#pragma once

#include <cstdint>

namespace picture {

constexpr std::uint16_t HiddenCursorShape = 0x2607;  // bit 5 of the start line: cursor off

void HideCursor();

// Clears the screen, hides the cursor, copies the picture into the text page and fades it in.
void ShowPicture();

}  // namespace picture
