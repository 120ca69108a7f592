#pragma once

#include <cstdint>

namespace intro {

constexpr std::uint16_t ExitCursorShape = 0x0506;
constexpr std::uint8_t ClosingTextColour = 1;

// The whole intro, from start-up to exit. Never returns: the process ends inside.
[[noreturn]] void Main();

// Fades the picture out, writes the closing lines while they are black and fades them in.
void ShowClosingMessage();

void ShowCursor();

// Ends the run after a failed result test: a report line on standard output, `code` as status.
[[noreturn]] void AbortProgram(std::uint8_t code, std::uint32_t location);

}  // namespace intro
