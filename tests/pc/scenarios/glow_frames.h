// The glow's frames as the emulated PC shows them, to tell which frame another machine was left at.
#pragma once

#include <cstdint>

namespace scenarios {

// The glow frame (1 to the length of its period) that shows this blue of colour 1 and red of
// colour 8, or 0 for none. The frames are recorded from an unstopped glow on the emulated PC,
// not worked out from the glow's steps, so a fault in the glow is not repeated here; throws
// std::runtime_error if what it showed does not repeat.
int GlowFrameShowing(std::uint8_t blue, std::uint8_t red);

}  // namespace scenarios
