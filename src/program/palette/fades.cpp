#include "program/palette/fades.h"

#include <cstdint>

#include "program/palette/busy_pause.h"
#include "program/palette/dac.h"
#include "program/palette/palette_tables.h"

namespace palette {

namespace {

constexpr std::uint16_t FadeInLevels = 21;
constexpr std::uint16_t FadeOutLevels = 20;
constexpr std::uint8_t StepDivisor = 20;

// Per text colour and component, the amount one fade level moves it.
struct StepTable {
  Rgb6 step[16];
};

StepTable ComputeSteps() {
  StepTable table{};
  for (std::uint16_t c = 1; c <= 15; ++c) {
    const Rgb6& target = TargetPalette.colour[c];
    table.step[c] = {static_cast<std::uint8_t>(target.red / StepDivisor),
                     static_cast<std::uint8_t>(target.green / StepDivisor),
                     static_cast<std::uint8_t>(target.blue / StepDivisor)};
  }
  return table;
}

std::uint8_t Scaled(std::uint8_t step, std::uint16_t level) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(step) * level);
}

std::uint8_t Lowered(std::uint8_t component, std::uint8_t step, std::uint16_t level) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(component) -
                                   static_cast<std::uint16_t>(step) * level);
}

void WriteTargetColours() {
  for (std::uint16_t c = 1; c <= 15; ++c) {
    const Rgb6& target = TargetPalette.colour[c];
    SetDacRegister(PaletteMap[c], target.red, target.green, target.blue);
  }
}

}  // namespace

void FadeIn() {
  const StepTable table = ComputeSteps();
  for (std::uint16_t level = 1; level <= FadeInLevels; ++level) {
    for (std::uint16_t c = 1; c <= 15; ++c) {
      const Rgb6& step = table.step[c];
      SetDacRegister(PaletteMap[c], Scaled(step.red, level), Scaled(step.green, level),
                     Scaled(step.blue, level));
    }
    BusyPause16();
  }
  // The last level overshoots by one step; settle on the exact colours.
  WriteTargetColours();
}

void FadeOut() {
  const StepTable table = ComputeSteps();
  for (std::uint16_t level = 1; level <= FadeOutLevels; ++level) {
    for (std::uint16_t c = 1; c <= 15; ++c) {
      const Rgb6& target = TargetPalette.colour[c];
      const Rgb6& step = table.step[c];
      SetDacRegister(PaletteMap[c], Lowered(target.red, step.red, level),
                     Lowered(target.green, step.green, level),
                     Lowered(target.blue, step.blue, level));
    }
    BusyPause16();
  }
  // Components of 5 have no step; only this clears them.
  for (std::uint16_t c = 1; c <= 15; ++c) {
    SetDacRegister(PaletteMap[c], 0, 0, 0);
  }
}

}  // namespace palette
