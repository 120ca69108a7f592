// The capture runs themselves, on a machine the caller has set up: what `dosintro --capture` does,
// reachable from tests and benchmarks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/emulated/machine.h"
#include "player/pixels/psf_font.h"
#include "player/pixels/text_image.h"

namespace player::pixels {

struct GifCaptureResult {
  std::uint8_t status = 0;
  int frames = 0;
  double endSeconds = 0;  // emulated time at which the program ended
};

// Runs the intro and writes every change of the screen, sampled at each refresh, to `path`.
GifCaptureResult CaptureGif(pc::emulated::Machine& machine, const Font& font,
                            const std::string& path, double holdSeconds);

// Runs the intro until emulated time `seconds` (or its end, if sooner; with no time, its end) and
// returns the screen the monitor shows then: the last refresh's.
IndexedImage ScreenAt(pc::emulated::Machine& machine, const Font& font,
                      std::optional<double> seconds);

// Loads a font for the text modes; throws FontError.
Font LoadTextModeFont(const std::string& path);

}  // namespace player::pixels
