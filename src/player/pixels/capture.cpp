#include "player/pixels/capture.h"

#include <cstdio>

#include "player/intro_run.h"
#include "player/pixels/atomic_file.h"
#include "player/pixels/png_output.h"
#include "player/pixels/screen_capture.h"

namespace player {

namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

int Capture(const Options& options) {
  using namespace player::pixels;
  try {
    const Font font =
        LoadTextModeFont(options.fontPath.empty() ? DefaultFontPath : options.fontPath);
    RunSettings settings = SettingsFrom(options);
    settings.escAfterSeconds = options.escAfterSeconds.value_or(DefaultCaptureEscSeconds);
    IntroRun run(settings);
    pc::emulated::Machine& machine = run.machine();
    if (EndsWith(options.capturePath, ".gif")) {
      return CaptureGif(machine, font, options.capturePath, GifFinalHoldSeconds).status;
    }
    // Find out about an unwritable path before the run, not after it.
    { AtomicFile probe(options.capturePath); }
    WritePng(ScreenAt(machine, font, options.atSeconds), options.capturePath);
    return 0;
  } catch (const FontError& error) {
    std::fprintf(stderr, "dosintro: %s\n", error.what());
  } catch (const OutputError& error) {
    std::fprintf(stderr, "dosintro: %s\n", error.what());
  }
  return 1;
}

}  // namespace player
