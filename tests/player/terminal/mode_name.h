// A drawing mode by the name --colors takes, for the tests' messages and the figures' rows.
#pragma once

#include "player/terminal/colour_codes.h"

namespace player::terminal {

inline const char* ModeName(DrawingMode mode) {
  switch (mode) {
    case DrawingMode::Palette:
      return "palette";
    case DrawingMode::TrueColour:
      return "truecolor";
    case DrawingMode::Colours256:
      return "256";
    case DrawingMode::Console:
      return "console";
  }
  return "?";
}

}  // namespace player::terminal
