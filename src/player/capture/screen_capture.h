// The capture runs themselves, on a run the caller has set up: what `dosintro --capture` does,
// reachable from tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "player/pixels/psf_font.h"
#include "player/pixels/text_image.h"
#include "player/run/intro_run.h"

namespace player::pixels {

struct GifCaptureResult {
  std::uint8_t status = 0;
  int frames = 0;
  double endSeconds = 0;  // emulated time at which the program ended
};

// Runs the intro and writes every change of the screen, sampled at each refresh, to `path`.
GifCaptureResult CaptureGif(IntroRun& run, const Font& font, const std::string& path,
                            double holdSeconds);

// Runs the intro until the run's stop time (or its end, if sooner; with no stop time, its end)
// and returns the screen the monitor shows then: the last refresh's, or the one left at the end.
IndexedImage ScreenAt(IntroRun& run, const Font& font);

}  // namespace player::pixels
