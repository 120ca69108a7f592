#include "player/terminal/terminal_player.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/command_line/exit_status.h"
#include "player/host/failure_report.h"
#include "player/host/pacing.h"
#include "player/run/display_snapshot.h"
#include "player/run/front_end.h"
#include "player/run/intro_run.h"
#include "player/terminal/console_codes.h"
#include "player/terminal/drawing_mode_choice.h"
#include "player/terminal/frame_link.h"
#include "player/terminal/link_demand.h"
#include "player/terminal/locale_charset.h"
#include "player/terminal/screen_updater.h"
#include "player/terminal/signal_watch.h"
#include "player/terminal/terminal_device.h"
#include "player/terminal/terminal_input.h"
#include "player/terminal/terminal_questions.h"
#include "player/terminal/terminal_replies.h"
#include "player/terminal/terminal_sequences.h"
#include "player/terminal/virtual_console.h"

namespace player {

namespace {

using namespace player::terminal;
using pc::emulated::Machine;

// The screen is 80x25, and its bottom row is blank in every phase of the intro.
constexpr int NeededColumns = 80;
constexpr int NeededRows = 24;
constexpr double VersionTimeoutSeconds = 0.2;
// How soon after a signal that ends the run the player is gone, whether the terminal reads or not.
constexpr double SignalEndSeconds = 0.4;
// How long the end waits for the terminal's last reply: a terminal that stopped reading is not
// waited for long.
constexpr double LastReplySeconds = 2.0;
// At the end, frames still this far from the screen are dropped for the last one.
constexpr double LastFrameCatchUpSeconds = 0.5;
// What ends a frame cut off on the way: any sequence, and the synchronized update.
std::string CutOff() {
  return std::string(Cancel) + std::string(EndUpdate);
}

// The cursor to `row`, `column` (from 1).
void AppendCursorPosition(std::string& out, unsigned row, unsigned column) {
  out += CursorPositionStart;
  AppendNumber(out, row);
  out.push_back(';');
  AppendNumber(out, column);
  out.push_back('H');
}

// Whether any cell beyond `columns` x `rows` shows something: a glyph in a colour of its own, or a
// background that is not black.
bool ShowsSomethingBeyond(const DisplaySnapshot& screen, int columns, int rows) {
  const pc::emulated::DacColour black{};
  for (int r = 0; r < screen.rows; ++r) {
    for (int c = r < rows ? columns : 0; c < screen.columns; ++c) {
      const ShownCell& cell = screen.At(r, c);
      const auto& background = screen.colours[cell.background];
      if (!(background == black)) return true;
      if (!ShowsOnlyBackground(cell.character) &&
          !(screen.colours[cell.foreground] == background)) {
        return true;
      }
    }
  }
  return false;
}

// A SIGHUP arrived: the terminal is gone, and so is the player.
struct HungUp {};

// The terminal said, by where one character of three bytes left its cursor, that it does not
// decode UTF-8: nothing has been drawn yet.
struct DecodesNoUtf8 {};

// Puts the terminal back as the player found it, short of what only a normal end can do: for a
// crash or a stop, where the emulated cursor is no longer known.
std::string EmergencyFarewell(DrawingMode mode, const TerminalPalette& own = {}) {
  std::string farewell = CutOff();
  farewell += ResetAttributes;
  if (mode == DrawingMode::Palette) farewell += PaletteRestoreAll(own);
  if (mode == DrawingMode::Console) farewell += ConsolePaletteReset;
  farewell += ShowCursor;
  AppendCursorPosition(farewell, NeededRows, 1);
  farewell += "\r\n";
  return farewell;
}

class TerminalPlayer : public FrontEnd {
 public:
  TerminalPlayer(TerminalDevice& device, const Options& options)
      : device_(device), options_(options), run_(SettingsFrom(options)), link_(device) {}

  // Any failure but the terminal's loss goes on to the caller, with the terminal given back.
  int Play() {
    try {
      // Watched from before the first change to the terminal, so that a signal while it is asked
      // what it is finds it given back too.
      signals_ = std::make_unique<SignalWatch>(device_.fd(), device_.savedModes(),
                                               EmergencyFarewell(DrawingMode::TrueColour));
      device_.EnterRawMode();
      // From the first question on, a crash waits for the terminal's answers (0.3 s at most).
      signals_->SetAnswersRequests(true);
      DrawingMode mode = ChooseMode();
      // The attributes request behind the palette's questions, when they were not waited for.
      if (!asked_) link_.Probe(MonotonicSeconds());
      if (mode == DrawingMode::Palette && awaitingPalette_) {
        afterPalette_ = mode;
        mode = DrawingMode::TrueColour;
      }
      signals_->SetFarewell(EmergencyFarewell(mode, ownPalette_));
      size_ = device_.size();
      screen_ = std::make_unique<ScreenUpdater>(mode, size_.columns, size_.rows);
      SetUpPaletteGivingBack();
      pacer_.Restart();
      const std::uint8_t status = RunWith(run_, *this).value();
      // The modes first: a signal in between still finds the terminal given back.
      device_.RestoreModes();
      signals_.reset();
      if (hungUpAtEnd_) SignalWatch::DieBy(SIGHUP);
      return status;
    } catch (const DecodesNoUtf8&) {
      device_.RestoreModes();
      signals_.reset();
      ReportFailure(stderr,
                    "this terminal does not decode UTF-8 (one character moved its cursor three "
                    "columns); the intro is drawn in UTF-8");
      return CannotBeUsed;
    } catch (const HungUp&) {
      LoseTerminal();
    } catch (const TerminalGone&) {
      LoseTerminal();
    } catch (...) {
      GiveTerminalBack();
      throw;
    }
  }

  // Whether the terminal was made too small during the run to show all of the screen.
  bool cropped() const { return cropped_; }

 private:
  // Where the terminal's answer decides, it is waited for, and the palette asked for with it.
  // Elsewhere, where palette mode may be drawn, the palette's answers are read as they come during
  // the run, and palette mode waits for them, drawing in 24-bit colour meanwhile: one terminal
  // answers with the colours it has when it gets round to it, after changes sent behind the
  // question.
  DrawingMode ChooseMode() {
    environment_ = TerminalEnvironment::FromProcess();
    const TerminalEnvironment& environment = environment_;
    environment_.virtualConsole = IsVirtualConsole(device_.fd());
    if (options_.colours == ColourMode::Auto && !EnvironmentDecides(environment)) {
      asked_ = true;
      const Questions questions{.version = true, .palette = true, .decoding = true};
      link_.RequestSent(MonotonicSeconds(), QuestionsText(questions).size());
      const TerminalReplies replies =
          AskTerminal(device_, questions, VersionTimeoutSeconds, &SignalWatch::EndPending);
      if (DecodesUtf8(replies) == false) throw DecodesNoUtf8{};
      version_ = replies.version;
      const double now = MonotonicSeconds();
      link_.Answered(replies.attributesReplies, now);
      input_.Take(replies.typed, now);
      ownPalette_ = replies.palette;
      keepsDirectColour_ = replies.keepsDirectColour;
      // Over a slow link the answers may come after the wait.
      awaitingPalette_ = !replies.attributesSeen;
      paletteDeadline_ = now + VersionTimeoutSeconds;
      return ChooseDrawingMode(options_.colours, environment, replies);
    }
    const DrawingMode mode = ChooseDrawingMode(options_.colours, environment, {});
    if (mode == DrawingMode::Palette ||
        (options_.colours == ColourMode::Auto && TakesPaletteChanges(environment, ""))) {
      device_.Write(PaletteQuestions());
      awaitingPalette_ = true;
      paletteDeadline_ = MonotonicSeconds() + VersionTimeoutSeconds;
    }
    return mode;
  }

  // The palette's answers are in (the attributes reply behind them came), or will not come.
  void PaletteKnown() {
    awaitingPalette_ = false;
    for (std::size_t k = 0; k < ownPalette_.size(); ++k) {
      if (!input_.replies().palette()[k].empty()) ownPalette_[k] = input_.replies().palette()[k];
    }
    if (const auto keeps = input_.replies().keepsDirectColour()) keepsDirectColour_ = keeps;
    SetUpPaletteGivingBack();
    if (afterPalette_) SwitchTo(*std::exchange(afterPalette_, std::nullopt));
  }

  void SetUpPaletteGivingBack() {
    FrameWriter& writer = screen_->writer();
    writer.SetOwnPalette(ownPalette_);
    writer.SetLastFrameMode(keepsDirectColour_ == false ? DrawingMode::Colours256
                                                        : DrawingMode::TrueColour);
  }

  // Until the refresh is due, the terminal's replies let the link send on at once.
  void WaitUntil(double emulatedSeconds) override {
    for (;;) {
      const double left = pacer_.SecondsUntil(emulatedSeconds);
      if (left <= 0.001) break;
      if (!device_.WaitForInput(left)) continue;  // the time came, or a signal: looked at next
      const double now = MonotonicSeconds();
      TakeReplies(device_.ReadAvailable(), now);
      link_.Push(now);
    }
    pacer_.SleepUntil(emulatedSeconds);
  }

  void TakeInput(Machine& machine) override {
    const SignalEvents events = signals_->Take();
    if (events.hungUp) throw HungUp{};
    if (events.stopRequested) Suspend(machine);
    if (events.continued) Resume(machine);
    if (events.breaks > 0) {
      machine.PressCtrlBreak();
      EndSoon();
    }
    if (events.resized) {
      size_ = device_.size();
      screen_->Invalidate(size_.columns, size_.rows);
    }

    const std::string input = device_.ReadAvailable();
    const double now = MonotonicSeconds();
    TakeReplies(input, now);
    input_.Expire(now);
    // A burst fills the 15-key buffer; the BIOS drops the rest.
    for (const std::uint16_t key : input_.TakeKeys()) {
      if (key == CtrlBreakKey) {
        machine.PressCtrlBreak();
      } else {
        machine.TypeKey(key);
      }
    }
    link_.Push(now);
  }

  // What the terminal sent: the replies to their consumers, the keys kept for the next input.
  void TakeReplies(std::string_view input, double now) {
    input_.Take(input, now);
    ReplyReader& replies = input_.replies();
    const int answered = replies.TakeAttributesReplies();
    link_.Answered(answered, now);
    link_.StatusAnswered(replies.TakeStatusReplies());
    // The first attributes reply is the one behind the palette's questions.
    if (awaitingPalette_ && (answered > 0 || now >= paletteDeadline_)) PaletteKnown();
    if (const auto version = replies.TakeVersion(); version && asked_) IdentifiedLate(*version);
  }

  // The version reply missed the start-up wait: from the next frame on, the terminal is drawn as
  // it would have been had the reply come in time.
  void IdentifiedLate(const std::string& version) {
    version_ = version;
    TerminalReplies replies;
    replies.version = version;
    replies.keepsDirectColour = input_.replies().keepsDirectColour();
    SwitchTo(ChooseDrawingMode(options_.colours, environment_, replies));
  }

  // Auto, by what the link carries: where it was measured not to carry 24-bit frames as fast as
  // the screen changes, and the terminal takes palette changes, palette mode.
  void WeighTheLink(const DisplaySnapshot& screen, Machine& machine) {
    demand_.Refreshed(machine.seconds(), !(screen == lastScreen_));
    lastScreen_ = screen;
    const double linkRate = link_.bytesPerSecond();
    if (options_.colours != ColourMode::Auto ||
        screen_->writer().mode() != DrawingMode::TrueColour || linkRate == 0 ||
        demand_.BytesPerSecond() <= linkRate || !TakesPaletteChanges(environment_, version_)) {
      return;
    }
    SwitchTo(DrawingMode::Palette);
  }

  // To palette mode only once the terminal's own palette is known.
  void SwitchTo(DrawingMode mode) {
    if (mode == DrawingMode::Palette && awaitingPalette_) {
      afterPalette_ = mode;
      return;
    }
    if (mode == screen_->writer().mode()) return;
    givenBackFirst_ += screen_->writer().PaletteRestore();
    screen_ = std::make_unique<ScreenUpdater>(mode, size_.columns, size_.rows);
    SetUpPaletteGivingBack();
    signals_->SetFarewell(EmergencyFarewell(mode, ownPalette_));
  }

  // The first frame goes at once, whatever the terminal has answered so far.
  void SwitchedOn(const DisplaySnapshot& screen, Machine&) override {
    frame_.clear();
    if (screen_->Refresh(screen, frame_)) link_.Send(frame_, MonotonicSeconds(), false);
  }

  // While the terminal is still busy with the last frame, this one is not drawn: the next frame
  // drawn shows the screen as it is by then.
  void Show(const DisplaySnapshot& screen, Machine& machine) override {
    const double now = MonotonicSeconds();
    cropped_ = cropped_ || ShowsSomethingBeyond(screen, size_.columns, size_.rows);
    WeighTheLink(screen, machine);
    if (!link_.Ready(now)) return;
    frame_ = std::exchange(givenBackFirst_, {});
    if (screen_->Refresh(screen, frame_) || !frame_.empty()) {
      link_.Send(frame_, now);
      demand_.Drawn(frame_.size());
    }
  }

  // A signal that ends the run came: the player is gone soon after, whatever the terminal takes.
  void EndSoon() {
    const double now = MonotonicSeconds();
    endBy_ = std::min(endBy_, now + SignalEndSeconds);
    link_.Closing(now, endBy_);
  }

  // Writes what waits for the terminal and reads its replies until the last has come, or
  // `deadline` or a signal's end has. What is typed meanwhile is lost with them.
  void Drain(double deadline) {
    while (!link_.Idle() || link_.AwaitingLastReply()) {
      const SignalEvents events = signals_->Take();
      if (events.breaks > 0 || events.hungUp) EndSoon();
      hungUpAtEnd_ = hungUpAtEnd_ || events.hungUp;
      const double left = std::min(deadline, endBy_) - MonotonicSeconds();
      if (left <= 0) return;
      // Woken by replies; writes, which the link's speed may hold back, go on at this pace.
      device_.WaitForInput(std::min(left, 0.02));
      const double now = MonotonicSeconds();
      link_.Push(now);
      TakeReplies(device_.ReadAvailable(), now);
      input_.TakeKeys();  // what is typed now is lost with the run
    }
  }

  // Sends `bytes` as the run's last, after dropping what is still far from the screen.
  void SendLast(std::string& bytes, bool dropWhatIsBehind,
                double deadline = TerminalDevice::Forever) {
    if (dropWhatIsBehind) {
      link_.Abandon();
      bytes.insert(0, CutOff());
    }
    link_.SendLast(bytes, MonotonicSeconds(), std::min(deadline, endBy_));
    Drain(deadline);
  }

  // SIGTSTP: the terminal goes back to the shell until SIGCONT.
  void Suspend(Machine& machine) {
    std::string farewell = EmergencyFarewell(screen_->writer().mode(), ownPalette_);
    SendLast(farewell, link_.Behind(MonotonicSeconds(), LastFrameCatchUpSeconds),
             MonotonicSeconds() + SignalEndSeconds);
    device_.RestoreModes();
    raise(SIGSTOP);
    Resume(machine);
  }

  void Resume(Machine& machine) {
    device_.EnterRawMode();
    size_ = device_.size();
    screen_->Invalidate(size_.columns, size_.rows);
    pacer_.Restart(machine.seconds());
  }

  void Ended(const DisplaySnapshot& screen, Machine& machine) override {
    frame_.clear();
    const bool behind = link_.Behind(MonotonicSeconds(), LastFrameCatchUpSeconds);
    if (behind) {
      // What the terminal shows is no longer known: the last frame draws all of it.
      const auto size = device_.size();
      screen_->Invalidate(size.columns, size.rows);
    }
    screen_->Finish(screen, frame_);
    // Colours back to the terminal's own for whatever comes next, at the emulated cursor.
    frame_ += ResetAttributes;
    AppendCursorPosition(frame_, static_cast<unsigned>(machine.cursorRow() + 1),
                         static_cast<unsigned>(machine.cursorColumn() + 1));
    frame_ += ShowCursor;
    SendLast(frame_, behind, MonotonicSeconds() + LastReplySeconds);
  }

  // Gives the terminal back as it was found, as far as it is still there to take it.
  void GiveTerminalBack() {
    try {
      std::string farewell = EmergencyFarewell(
          screen_ ? screen_->writer().mode() : DrawingMode::TrueColour, ownPalette_);
      endBy_ = std::min(endBy_, MonotonicSeconds() + SignalEndSeconds);
      if (signals_) {
        SendLast(farewell, link_.Behind(MonotonicSeconds(), LastFrameCatchUpSeconds), endBy_);
      } else {
        device_.Write(farewell, endBy_);
      }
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
  FrameLink link_;
  TerminalInput input_;
  std::string givenBackFirst_;  // ahead of the next frame: the palette, after a change of mode
  TerminalEnvironment environment_;
  std::string version_;  // the terminal's version reply
  LinkDemand demand_;
  DisplaySnapshot lastScreen_;
  Pacer pacer_;
  std::string frame_;
  double endBy_ = TerminalDevice::Forever;
  bool hungUpAtEnd_ = false;
  bool asked_ = false;          // what the terminal is
  TerminalPalette ownPalette_;  // the colours the terminal said its entries had
  std::optional<bool> keepsDirectColour_;
  bool awaitingPalette_ = false;  // its answers
  double paletteDeadline_ = 0;
  std::optional<DrawingMode> afterPalette_;  // the mode to draw in once they are in
  TerminalDevice::Size size_;
  bool cropped_ = false;
};

}  // namespace

int PlayInTerminal(const Options& options) {
  std::string error;
  const auto device = TerminalDevice::Open(error);
  if (!device) {
    ReportFailure(stderr, "%s", error.c_str());
    return CannotBeUsed;
  }
  const auto size = device->size();
  if (size.columns < NeededColumns || size.rows < NeededRows) {
    ReportFailure(stderr, "the terminal is %dx%d; the intro needs at least %dx%d", size.columns,
                  size.rows, NeededColumns, NeededRows);
    return CannotBeUsed;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == 0 || std::string(term) == "dumb") {
    ReportFailure(stderr, "this terminal (TERM=dumb or unset) cannot draw the intro");
    return CannotBeUsed;
  }
  if (const auto charset = UndrawableCharset()) {
    ReportFailure(stderr,
                  "the locale's character set is %s; the intro is drawn in UTF-8 (try "
                  "LC_ALL=C.UTF-8)",
                  charset->c_str());
    return CannotBeUsed;
  }
  TerminalPlayer player(*device, options);
  const int status = player.Play();
  if (player.cropped()) {
    ReportFailure(stderr,
                  "the terminal was made smaller than the screen during the run; part of it "
                  "was not shown");
  }
  return status;
}

}  // namespace player
