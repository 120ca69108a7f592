#include "player/capture/screen_capture.h"

#include <optional>

#include "player/pixels/gif_animation.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"
#include "player/run/front_end.h"

namespace player::pixels {

using pc::emulated::Machine;

namespace {

// Every change of the screen, as a frame from the emulated time it appeared.
class GifRecorder : public FrontEnd {
 public:
  GifRecorder(const Font& font, const std::string& path) : animation_(path), renderer_(font) {}

  void Show(const DisplaySnapshot& screen, Machine& machine) override {
    if (last_ && screen == *last_) return;
    animation_.AddFrame(renderer_.Render(screen), machine.seconds());
    last_ = screen;
  }

  // What the program left on screen shows from its end on.
  void Ended(const DisplaySnapshot& screen, Machine& machine) override {
    animation_.AddFrame(renderer_.Render(screen), machine.seconds());
  }

  int Finish(double endSeconds, double holdSeconds) {
    animation_.Finish(endSeconds, holdSeconds);
    return animation_.framesWritten();
  }

 private:
  GifAnimation animation_;
  TextRenderer renderer_;
  std::optional<DisplaySnapshot> last_;
};

// The screen of the latest refresh: what the monitor shows when the run stops.
class LastScreen : public FrontEnd {
 public:
  void Show(const DisplaySnapshot& screen, Machine&) override { shown = screen; }
  DisplaySnapshot shown;
};

}  // namespace

GifCaptureResult CaptureGif(IntroRun& run, const Font& font, const std::string& path,
                            double holdSeconds) {
  GifRecorder recorder(font, path);
  GifCaptureResult result;
  result.status = RunWith(run, recorder).value();
  result.endSeconds = run.machine().seconds();
  result.frames = recorder.Finish(result.endSeconds, holdSeconds);
  return result;
}

IndexedImage ScreenAt(IntroRun& run, const Font& font) {
  LastScreen last;
  RunWith(run, last);
  TextRenderer renderer(font);
  return renderer.Render(last.shown);
}

}  // namespace player::pixels
