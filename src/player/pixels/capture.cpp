#include "player/pixels/capture.h"

#include <unistd.h>

#include <cstdio>

#include "pc/emulated/pc_keyboard.h"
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
    pc::emulated::Machine machine(pc::emulated::FiguresAtSpeed(options.speed));
    machine.SetTracing(false);
    machine.SetStandardOutputSink(
        [](char c) { [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, &c, 1); });
    machine.ScheduleKey(
        machine.CycleAtSeconds(options.escAfterSeconds.value_or(DefaultCaptureEscSeconds)),
        pc::emulated::EscapeWord);
    if (EndsWith(options.capturePath, ".gif")) {
      return CaptureGif(machine, font, options.capturePath, GifFinalHoldSeconds).status;
    }
    // Find out about an unwritable path before the run, not after it.
    { AtomicFile probe(options.capturePath); }
    WritePng(ScreenAt(machine, font, options.atSeconds), options.capturePath);
    return 0;
  } catch (const FontError& error) {
    std::fprintf(stderr, "intro: %s\n", error.what());
  } catch (const OutputError& error) {
    std::fprintf(stderr, "intro: %s\n", error.what());
  }
  return 1;
}

}  // namespace player
