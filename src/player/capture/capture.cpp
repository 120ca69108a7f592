#include "player/capture/capture.h"

#include <cstdio>

#include "player/capture/screen_capture.h"
#include "player/command_line/exit_status.h"
#include "player/host/atomic_file.h"
#include "player/host/failure_report.h"
#include "player/pixels/png_output.h"
#include "player/pixels/psf_file.h"
#include "player/run/intro_run.h"

namespace player {

int Capture(const Options& options) {
  using namespace player::pixels;
  try {
    const Font font = LoadTextModeFont(options.fontPath);
    RunSettings settings = SettingsFrom(options);
    settings.escAfterSeconds = options.escAfterSeconds.value_or(DefaultCaptureEscSeconds);
    if (CaptureFormatOf(options.capturePath) == CaptureFormat::Gif) {
      IntroRun run(settings);
      return CaptureGif(run, font, options.capturePath, GifFinalHoldSeconds).status;
    }
    settings.stopAtSeconds = options.atSeconds;
    IntroRun run(settings);
    // Find out about an unwritable path before the run, not after it.
    { host::AtomicFile probe(options.capturePath); }
    WritePng(ScreenAt(run, font), options.capturePath);
    return 0;
  } catch (const FontError& error) {
    ReportFailure(stderr, "%s", error.what());
  } catch (const host::OutputError& error) {
    ReportFailure(stderr, "%s", error.what());
  }
  return CannotBeUsed;
}

}  // namespace player
