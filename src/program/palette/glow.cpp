#include "program/palette/glow.h"

#include <cstdint>

#include "program/display/keyboard.h"
#include "program/palette/busy_pause.h"
#include "program/palette/dac.h"
#include "program/palette/palette_tables.h"

namespace palette {

namespace {

constexpr std::uint8_t BlueLow = 2;
constexpr std::uint8_t BlueHigh = 61;
constexpr std::uint8_t RedLow = 3;
constexpr std::uint8_t RedHigh = 60;

std::uint8_t Moved(std::uint8_t component, std::int16_t step) {
  return static_cast<std::uint8_t>(component + step);
}

}  // namespace

void RunGlow() {
  std::uint8_t& glowBlue = GlowPalette.colour[1].blue;
  std::uint8_t& glowRed = GlowPalette.colour[8].red;
  std::int16_t blueStep = -2;
  std::int16_t redStep = 3;
  std::uint8_t keyCode = 0;

  for (;;) {
    if (keyCode == StopKey) return;

    // Both move before either is tested, so a value past a bound is still shown this frame.
    glowBlue = Moved(glowBlue, blueStep);
    glowRed = Moved(glowRed, redStep);
    if (glowBlue > BlueHigh || glowBlue < BlueLow) blueStep = static_cast<std::int16_t>(-blueStep);
    if (glowRed > RedHigh || glowRed < RedLow) redStep = static_cast<std::int16_t>(-redStep);

    for (std::uint32_t c = 1; c <= 15; ++c) {
      const Rgb6& colour = GlowPalette.colour[c];
      SetDacRegister(PaletteMap[c], colour.red, colour.green, colour.blue);
    }
    BusyPause32();

    if (display::KeyReady()) keyCode = display::ReadKeyCode();
  }
}

}  // namespace palette
