#include "player/pixels/screen_capture.h"

#include <optional>

#include "player/display_snapshot.h"
#include "player/intro_program.h"
#include "player/pixels/gif_animation.h"
#include "player/pixels/psf_file.h"
#include "player/pixels/text_renderer.h"

namespace player::pixels {

using pc::emulated::Machine;

Font LoadTextModeFont(const std::string& path) {
  Font font = LoadPsfFile(path);
  CheckTextModeFont(font, path);
  return font;
}

GifCaptureResult CaptureGif(Machine& machine, const Font& font, const std::string& path,
                            double holdSeconds) {
  GifAnimation animation(path);
  TextRenderer renderer(font);
  DisplaySnapshot last = TakeSnapshot(machine);
  animation.AddFrame(renderer.Render(last), machine.seconds());
  machine.SetRefreshObserver([&](Machine& m) {
    DisplaySnapshot now = TakeSnapshot(m);
    if (now == last) return;
    animation.AddFrame(renderer.Render(now), m.seconds());
    last = std::move(now);
  });
  GifCaptureResult result;
  result.status = player::RunIntro(machine);
  machine.SetRefreshObserver({});
  result.endSeconds = machine.seconds();
  // What the program left on screen shows from its end on.
  animation.AddFrame(renderer.Render(TakeSnapshot(machine)), result.endSeconds);
  animation.Finish(result.endSeconds, holdSeconds);
  result.frames = animation.framesWritten();
  return result;
}

IndexedImage ScreenAt(Machine& machine, const Font& font, std::optional<double> seconds) {
  DisplaySnapshot shown = TakeSnapshot(machine);
  machine.SetRefreshObserver([&](Machine& m) { shown = TakeSnapshot(m); });
  if (seconds) machine.SetTimeLimit(machine.CycleAtSeconds(*seconds));
  try {
    player::RunIntro(machine);
    shown = TakeSnapshot(machine);
  } catch (const pc::emulated::TimeLimitReached&) {
  }
  machine.SetRefreshObserver({});
  TextRenderer renderer(font);
  return renderer.Render(shown);
}

}  // namespace player::pixels
