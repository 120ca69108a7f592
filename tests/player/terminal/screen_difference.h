// Whether a model terminal shows a screen as a frame writer should have drawn it: every cell's
// glyph, its colours where a pixel shows them, the palette in palette mode, and the cursor.
#pragma once

#include <optional>
#include <string>

#include "model_terminal.h"
#include "player/run/display_snapshot.h"
#include "player/terminal/colour_codes.h"

namespace player::terminal {

// How the model terminal names text colour `colour` of `screen` drawn in `mode`.
std::string ExpectedColour(DrawingMode mode, const DisplaySnapshot& screen, int colour);

// The first difference found, said in words; none when the terminal shows `screen` (as far as
// the terminal reaches).
std::optional<std::string> ScreenDifference(const ModelTerminal& terminal,
                                            const DisplaySnapshot& screen, DrawingMode mode);

}  // namespace player::terminal
