#pragma once

namespace palette {

// Pulses the blue of text colour 1 and the red of text colour 8 frame by frame until a key read
// gives the stop key. Takes at most one key per frame and never waits for one.
void RunGlow();

}  // namespace palette
