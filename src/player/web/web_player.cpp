// The intro in a web page. The program runs synchronously and yields to the browser (Asyncify)
// only when it must: to show a screen that changed once the page's clock reaches its refresh, and
// when it has run as far ahead of the clock as the clock lets it. The page's clock (page_clock.js)
// follows the host's and stands still while the tab is hidden.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "player/pixels/psf_font.h"
#include "player/run/display_snapshot.h"
#include "player/run/front_end.h"
#include "player/run/intro_run.h"
#include "player/web/canvas_picture.h"
#include "player/web/page_font.h"
#include "player/web/page_keys.h"
#include "player/web/screen_text.h"

// --- The page's side (page_clock.js, intro_page.js).

EM_JS(int, PageTimeReached, (double seconds), { return Module.introPage.clock.reached(seconds); });

EM_JS(int, PageMayRunTo, (double seconds), { return Module.introPage.clock.mayRunTo(seconds); });

EM_ASYNC_JS(void, WaitForPageTime, (double seconds),
            { await Module.introPage.clock.reach(seconds); });

// The canvas takes the changed rectangle straight from the program's memory.
EM_JS(void, PresentFrame,
      (const std::uint8_t* rgba, int width, int height, int left, int top, int changedWidth,
       int changedHeight),
      {
        const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        Module.introPage.present(new ImageData(pixels, width, height), left, top, changedWidth,
                                 changedHeight);
      });

// The screen's text, for a screen reader, each time it changes.
EM_JS(void, ShowScreenText, (const char* text), { Module.introPage.showText(UTF8ToString(text)); });

EM_JS(void, ReportRunEnded, (int status, const char* failure),
      { Module.introPage.runEnded(status, failure ? UTF8ToString(failure) : null); });

namespace {

using pc::emulated::Machine;
using player::DisplaySnapshot;

// What the page has asked of the machine since the last refresh.
struct PageInput {
  std::vector<std::uint16_t> keys;
  int breaks = 0;
};

class WebPlayer : public player::FrontEnd {
 public:
  WebPlayer() : picture_(player::pixels::ParsePsf(std::span(PageFontBytes))) {}

  int Play() {
    // The page has no standard output to give the program's.
    player::RunSettings settings;
    settings.echoStandardOutput = false;
    player::IntroRun run(settings);
    input_ = {};
    text_ = {};
    return player::RunWith(run, *this).value();
  }

  PageInput& input() { return input_; }

 private:
  void SwitchedOn(const DisplaySnapshot& screen, Machine&) override {
    due_ = 0;
    Present(screen);
  }

  // The canvas shows the screen of the latest refresh the page's clock has reached. A refresh
  // whose screen looks as the last one shown needs no wait: the page is woken only to show one.
  void WaitUntil(double seconds) override {
    due_ = seconds;
    if (!PageMayRunTo(seconds)) WaitForDue();
  }

  void TakeInput(Machine& machine) override {
    // A burst fills the 15-key buffer; the BIOS drops the rest.
    for (const std::uint16_t key : input_.keys) machine.TypeKey(key);
    for (; input_.breaks > 0; --input_.breaks) machine.PressCtrlBreak();
    input_ = {};
  }

  void Show(const DisplaySnapshot& screen, Machine&) override { Present(screen); }

  void Ended(const DisplaySnapshot& screen, Machine&) override {
    WaitForDue();
    Present(screen);
  }

  void WaitForDue() {
    if (!PageTimeReached(due_)) WaitForPageTime(due_);
  }

  // The picture changes at once; the canvas gets it when its refresh is due.
  void Present(const DisplaySnapshot& snapshot) {
    const player::pixels::Rect changed = picture_.Update(snapshot);
    if (changed.empty()) return;
    WaitForDue();
    PresentFrame(picture_.rgba(), picture_.width(), picture_.height(), changed.left, changed.top,
                 changed.width, changed.height);
    if (text_.Update(snapshot)) ShowScreenText(text_.text().c_str());
  }

  player::web::CanvasPicture picture_;
  PageInput input_;
  player::web::ScreenTextWatch text_;  // the screen's text as the page has it
  double due_ = 0;                     // the emulated time of the refresh being shown
};

WebPlayer& Player() {
  static WebPlayer player;
  return player;
}

}  // namespace

extern "C" {

// Plays the intro once; the page hears of the end through runEnded. Returns to the page at the
// first wait.
EMSCRIPTEN_KEEPALIVE void PlayIntro() {
  try {
    const int status = Player().Play();
    ReportRunEnded(status, nullptr);
  } catch (const std::exception& failure) {
    ReportRunEnded(-1, failure.what());
  }
}

// A key pressed on the page. Returns what the PC got: its BIOS key word, BreakTyped for
// Ctrl-Break, or NothingTyped for a key the browser keeps or the PC keyboard lacks.
constexpr int NothingTyped = -1;
constexpr int BreakTyped = 0x10000;

EMSCRIPTEN_KEEPALIVE int TypePageKey(const char* code, const char* key, int shift, int ctrl,
                                     int alt) {
  using player::web::PcInput;
  const PcInput input = player::web::PcInputFor({code, key, shift != 0, ctrl != 0, alt != 0});
  switch (input.kind) {
    case PcInput::Kind::Key:
      Player().input().keys.push_back(input.word);
      return input.word;
    case PcInput::Kind::CtrlBreak:
      ++Player().input().breaks;
      return BreakTyped;
    case PcInput::Kind::None:
      break;
  }
  return NothingTyped;
}

EMSCRIPTEN_KEEPALIVE void PressPageBreak() {
  ++Player().input().breaks;
}

}  // extern "C"
