#include "player/window/window_player.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "player/command_line/exit_status.h"
#include "player/host/failure_report.h"
#include "player/host/pacing.h"
#include "player/pixels/psf_file.h"
#include "player/pixels/text_renderer.h"
#include "player/run/display_snapshot.h"
#include "player/run/front_end.h"
#include "player/run/intro_run.h"
#include "player/window/bios_keys.h"
#include "player/window/pixel_window.h"

namespace player {

namespace {

using pc::emulated::Machine;
using namespace player::pixels;
using namespace player::window;

constexpr const char* Title = "dosintro";
constexpr const char* NoDisplay =
    "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are unset)";

class WindowPlayer : public FrontEnd {
 public:
  WindowPlayer(const Options& options, Font font)
      : options_(options), run_(SettingsFrom(options)), renderer_(std::move(font)) {}

  int Play() { return RunWith(run_, *this).value(); }

 private:
  void SwitchedOn(const DisplaySnapshot& screen, Machine&) override {
    const IndexedImage first = renderer_.Render(screen);
    window_ = std::make_unique<PixelWindow>(Title, first.width, first.height);
    window_->Show(first);
    shown_ = screen;
    pacer_.Restart();
  }

  // Once closed, the break is on its way; the program reaches it at full speed.
  void WaitUntil(double seconds) override {
    if (!closed_) pacer_.SleepUntil(seconds);
  }

  void TakeInput(Machine& machine) override {
    SDL_Event event;
    while (!closed_ && SDL_PollEvent(&event)) Handle(event, machine);
  }

  void Show(const DisplaySnapshot& screen, Machine&) override {
    if (!closed_) ShowIfChanged(screen);
  }

  void Ended(const DisplaySnapshot& screen, Machine&) override {
    if (closed_) return;
    ShowIfChanged(screen);
    // A scripted run ends with the program; otherwise the last screen stays until a key or the
    // window's close.
    if (!options_.escAfterSeconds) WaitForKeyOrClose();
  }

  void Handle(const SDL_Event& event, Machine& machine) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closed_ = true;
      window_->Hide();
      machine.PressCtrlBreak();
    } else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                 event.window.event == SDL_WINDOWEVENT_RESIZED)) {
      window_->Redraw();
    } else if (event.type == SDL_KEYDOWN) {
      const auto key = BiosKeyFor(event.key.keysym.scancode, event.key.keysym.mod);
      if (!key) return;
      if (key->ctrlBreak) {
        machine.PressCtrlBreak();
      } else {
        machine.TypeKey(key->word);  // dropped, as by the BIOS, when the buffer is full
      }
    }
  }

  void ShowIfChanged(const DisplaySnapshot& now) {
    if (shown_ && now == *shown_) return;
    window_->Show(renderer_.Render(now));
    shown_ = now;
  }

  void WaitForKeyOrClose() {
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0) {
      if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN ||
          (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        return;
      }
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        window_->Redraw();
      }
    }
  }

  const Options& options_;
  IntroRun run_;
  TextRenderer renderer_;
  std::unique_ptr<PixelWindow> window_;
  std::optional<DisplaySnapshot> shown_;
  Pacer pacer_;
  bool closed_ = false;
};

// SDL's video for as long as the player holds it, given back on every way out.
class SdlVideo {
 public:
  SdlVideo() : started_(SDL_Init(SDL_INIT_VIDEO) == 0) {}
  ~SdlVideo() {
    if (started_) SDL_Quit();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  bool started() const { return started_; }

 private:
  bool started_;
};

}  // namespace

int PlayInWindow(const Options& options) {
  try {
    Font font = LoadTextModeFont(options.fontPath);
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
      ReportFailure(stderr, "%s", NoDisplay);
      return CannotBeUsed;
    }
    const SdlVideo video;
    if (!video.started()) {
      ReportFailure(stderr, "cannot open a window: %s", SDL_GetError());
      return CannotBeUsed;
    }
    // With no display SDL falls back to drawing nowhere; only someone who asked for that gets it.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !driverChosen) {
      ReportFailure(stderr, "%s", NoDisplay);
      return CannotBeUsed;
    }
    return WindowPlayer(options, std::move(font)).Play();
  } catch (const FontError& error) {
    ReportFailure(stderr, "%s", error.what());
  } catch (const WindowError& error) {
    ReportFailure(stderr, "%s", error.what());
  }
  return CannotBeUsed;
}

}  // namespace player
