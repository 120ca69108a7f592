#include "player/terminal/terminal_player.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/display_snapshot.h"
#include "player/front_end.h"
#include "player/intro_run.h"
#include "player/pacing.h"
#include "player/terminal/console_codes.h"
#include "player/terminal/drawing_mode_choice.h"
#include "player/terminal/key_decoder.h"
#include "player/terminal/screen_updater.h"
#include "player/terminal/signal_watch.h"
#include "player/terminal/terminal_device.h"
#include "player/terminal/version_query.h"
#include "player/terminal/virtual_console.h"

namespace player {

namespace {

using namespace player::terminal;
using pc::emulated::Machine;

constexpr int NeededColumns = 80;
constexpr int NeededRows = 25;
constexpr double VersionTimeoutSeconds = 0.2;

// A SIGHUP arrived: the terminal is gone, and so is the player.
struct HungUp {};

// Puts the terminal back as the player found it, short of what only a normal end can do: for a
// crash or a stop, where the emulated cursor is no longer known.
std::string EmergencyFarewell(DrawingMode mode, const TerminalPalette& own = {}) {
  // CAN ends any sequence cut off mid-way.
  std::string farewell = "\x18\x1b[?2026l\x1b[0m";
  if (mode == DrawingMode::Palette) farewell += PaletteRestoreAll(own);
  if (mode == DrawingMode::Console) farewell += ConsolePaletteReset;
  farewell += "\x1b[?25h\x1b[";
  AppendNumber(farewell, NeededRows);
  farewell += "H\r\n";
  return farewell;
}

class TerminalPlayer : public FrontEnd {
 public:
  TerminalPlayer(TerminalDevice& device, const Options& options)
      : device_(device), options_(options), run_(SettingsFrom(options)) {}

  // Any failure but the terminal's loss goes on to the caller, with the terminal given back.
  int Play() {
    try {
      // Watched from before the first change to the terminal, so that a signal while it is asked
      // what it is finds it given back too.
      signals_ = std::make_unique<SignalWatch>(device_.fd(), device_.savedModes(),
                                               EmergencyFarewell(DrawingMode::TrueColour));
      device_.EnterRawMode();
      const DrawingMode chosen = ChooseMode();
      const DrawingMode mode = awaitingPalette_ ? DrawingMode::TrueColour : chosen;
      signals_->SetFarewell(EmergencyFarewell(mode, ownPalette_));
      const auto size = device_.size();
      screen_ = std::make_unique<ScreenUpdater>(mode, size.columns, size.rows);
      SetUpPaletteGivingBack();
      pacer_.Restart();
      const std::uint8_t status = RunWith(run_, *this).value();
      // The modes first: a signal in between still finds the terminal given back.
      device_.RestoreModes();
      signals_.reset();
      return status;
    } catch (const HungUp&) {
      LoseTerminal();
    } catch (const TerminalGone&) {
      LoseTerminal();
    } catch (...) {
      GiveTerminalBack();
      throw;
    }
  }

 private:
  // Where the terminal's answer decides, it is waited for, and the palette asked for with it.
  // Elsewhere palette mode waits for the palette's answers during the run, drawing in 24-bit colour
  // meanwhile: one terminal answers with the colours it has when it gets round to it, after
  // changes sent behind the question.
  DrawingMode ChooseMode() {
    auto environment = TerminalEnvironment::FromProcess();
    environment.virtualConsole = IsVirtualConsole(device_.fd());
    if (options_.colours == ColourMode::Auto && !EnvironmentDecides(environment)) {
      const TerminalReplies replies =
          AskTerminal(device_, {.version = true, .palette = true}, VersionTimeoutSeconds);
      ownPalette_ = replies.palette;
      keepsDirectColour_ = replies.keepsDirectColour;
      decoder_.Feed(replies.typed, MonotonicSeconds(), typedAhead_);
      return ChooseDrawingMode(options_.colours, environment, replies);
    }
    const DrawingMode mode = ChooseDrawingMode(options_.colours, environment, {});
    if (mode == DrawingMode::Palette) {
      device_.Write(QuestionsText({.palette = true}));
      awaitingPalette_ = true;
      paletteDeadline_ = MonotonicSeconds() + VersionTimeoutSeconds;
    }
    return mode;
  }

  // The palette's answers out of what the terminal sent; palette mode from the attributes reply
  // behind them on, or once the wait is over.
  std::string TakePaletteReplies(std::string input) {
    if (!awaitingPalette_) return input;
    TerminalReplies replies = ParseTerminalReplies(input);
    for (std::size_t k = 0; k < ownPalette_.size(); ++k) {
      if (!replies.palette[k].empty()) ownPalette_[k] = replies.palette[k];
    }
    if (replies.keepsDirectColour) keepsDirectColour_ = replies.keepsDirectColour;
    if (replies.attributesSeen || MonotonicSeconds() >= paletteDeadline_) {
      awaitingPalette_ = false;
      SetUpPaletteGivingBack();
      screen_->SwitchMode(DrawingMode::Palette);
      signals_->SetFarewell(EmergencyFarewell(DrawingMode::Palette, ownPalette_));
    }
    return std::move(replies.typed);
  }

  void SetUpPaletteGivingBack() {
    FrameWriter& writer = screen_->writer();
    writer.SetOwnPalette(ownPalette_);
    writer.SetLastFrameMode(keepsDirectColour_ == false ? DrawingMode::Colours256
                                                        : DrawingMode::TrueColour);
  }

  void WaitUntil(double seconds) override { pacer_.SleepUntil(seconds); }

  void TakeInput(Machine& machine) override {
    const SignalEvents events = signals_->Take();
    if (events.hungUp) throw HungUp{};
    if (events.stopRequested) Suspend(machine);
    if (events.continued) Resume(machine);
    if (events.breaks > 0) machine.PressCtrlBreak();
    if (events.resized) {
      const auto size = device_.size();
      screen_->Invalidate(size.columns, size.rows);
    }

    const std::string input = TakePaletteReplies(device_.ReadAvailable());
    const double now = MonotonicSeconds();
    decoder_.Feed(input, now, typedAhead_);
    decoder_.Expire(now, typedAhead_);
    // A burst fills the 15-key buffer; the BIOS drops the rest.
    for (const std::uint16_t key : typedAhead_) machine.TypeKey(key);
    typedAhead_.clear();
  }

  void Show(const DisplaySnapshot& screen, Machine&) override {
    frame_.clear();
    if (screen_->Refresh(screen, frame_)) device_.Write(frame_);
  }

  // SIGTSTP: the terminal goes back to the shell until SIGCONT.
  void Suspend(Machine& machine) {
    device_.Write(EmergencyFarewell(screen_->writer().mode(), ownPalette_));
    device_.RestoreModes();
    raise(SIGSTOP);
    Resume(machine);
  }

  void Resume(Machine& machine) {
    device_.EnterRawMode();
    const auto size = device_.size();
    screen_->Invalidate(size.columns, size.rows);
    pacer_.Restart(machine.seconds());
  }

  void Ended(const DisplaySnapshot& screen, Machine& machine) override {
    frame_.clear();
    screen_->Finish(screen, frame_);
    // Colours back to the terminal's own for whatever comes next, at the emulated cursor.
    frame_ += "\x1b[0m\x1b[";
    AppendNumber(frame_, static_cast<unsigned>(machine.cursorRow() + 1));
    frame_.push_back(';');
    AppendNumber(frame_, static_cast<unsigned>(machine.cursorColumn() + 1));
    frame_ += "H\x1b[?25h";
    device_.Write(frame_);
  }

  // Gives the terminal back as it was found, as far as it is still there to take it.
  void GiveTerminalBack() {
    try {
      device_.Write(EmergencyFarewell(screen_ ? screen_->writer().mode() : DrawingMode::TrueColour,
                                      ownPalette_));
    } catch (const TerminalGone&) {
    }
    device_.RestoreModes();
    signals_.reset();
  }

  [[noreturn]] void LoseTerminal() {
    // A SIGHUP may come with the terminal still there (kill -HUP).
    GiveTerminalBack();
    SignalWatch::DieBy(SIGHUP);
  }

  TerminalDevice& device_;
  const Options& options_;
  IntroRun run_;
  std::unique_ptr<ScreenUpdater> screen_;
  std::unique_ptr<SignalWatch> signals_;
  KeyDecoder decoder_;
  std::vector<std::uint16_t> typedAhead_;
  TerminalPalette ownPalette_;  // the colours the terminal said its entries had
  std::optional<bool> keepsDirectColour_;
  bool awaitingPalette_ = false;
  double paletteDeadline_ = 0;
  Pacer pacer_;
  std::string frame_;
};

}  // namespace

int PlayInTerminal(const Options& options) {
  std::string error;
  const auto device = TerminalDevice::Open(error);
  if (!device) {
    std::fprintf(stderr, "dosintro: %s\n", error.c_str());
    return 1;
  }
  const auto size = device->size();
  if (size.columns < NeededColumns || size.rows < NeededRows) {
    std::fprintf(stderr, "dosintro: the terminal is %dx%d; the intro needs at least %dx%d\n",
                 size.columns, size.rows, NeededColumns, NeededRows);
    return 1;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == 0 || std::string(term) == "dumb") {
    std::fputs("dosintro: this terminal (TERM=dumb or unset) cannot draw the intro\n", stderr);
    return 1;
  }
  TerminalPlayer player(*device, options);
  return player.Play();
}

}  // namespace player
