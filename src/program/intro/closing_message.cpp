#include "program/display/console.h"
#include "program/intro/intro.h"
#include "program/palette/fades.h"

namespace intro {

namespace {

struct ClosingLine {
  const char* text;
  std::uint32_t location;  // reported if its result test fails
};

constexpr ClosingLine ClosingLines[] = {
    {"and god created the earth, saw that it sucked and said 'what the heck,", 0x00010021},
    {"let's have some more booze ...", 0x0001002E},
    {"", 0x0001003B},
    {"beyond cool - kwy'95", 0x00010048},
};

}  // namespace

void ShowClosingMessage() {
  palette::FadeOut();
  display::ClearScreen();
  display::SetTextForeground(ClosingTextColour);
  for (const ClosingLine& line : ClosingLines) {
    const std::uint8_t result = display::WriteLine(line.text);
    if (result != 0) AbortProgram(result, line.location);
  }
  palette::FadeIn();
  ShowCursor();
}

void ShowCursor() {
  display::SetCursorShape(ExitCursorShape);
}

}  // namespace intro
