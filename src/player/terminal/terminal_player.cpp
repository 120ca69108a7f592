#include "player/terminal/terminal_player.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
#include "player/terminal/drawing_mode_choice.h"
#include "player/terminal/frame_link.h"
#include "player/terminal/locale_charset.h"
#include "player/terminal/mode_choice.h"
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
// How soon after a signal that ends the run the player is gone, whether the terminal reads or not.
constexpr double SignalEndSeconds = 0.4;
// How long the end waits for the terminal's last reply: a terminal that stopped reading is not
// waited for long.
constexpr double LastReplySeconds = 2.0;
// At the end, frames still this far from the screen are dropped for the last one.
constexpr double LastFrameCatchUpSeconds = 0.5;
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

TerminalEnvironment EnvironmentOf(const TerminalDevice& device) {
  TerminalEnvironment environment = TerminalEnvironment::FromProcess();
  environment.virtualConsole = IsVirtualConsole(device.fd());
  return environment;
}

class TerminalPlayer : public FrontEnd {
 public:
  TerminalPlayer(TerminalDevice& device, const Options& options)
      : device_(device),
        run_(SettingsFrom(options)),
        link_(device),
        choice_(options.colours, EnvironmentOf(device)) {}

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
      StartChoice();
      size_ = device_.size();
      screen_ = std::make_unique<ScreenUpdater>(choice_.mode(), size_.columns, size_.rows);
      FollowChoice();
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
  // the run (one terminal answers with the colours it has when it gets round to it, after changes
  // sent behind the question).
  void StartChoice() {
    if (choice_.AsksTerminal()) {
      const Questions questions{.version = true, .palette = true, .decoding = true};
      link_.RequestSent(MonotonicSeconds(), QuestionsText(questions).size());
      const TerminalReplies replies =
          AskTerminal(device_, questions, ModeChoice::AnswerSeconds, &SignalWatch::EndPending);
      if (DecodesUtf8(replies) == false) throw DecodesNoUtf8{};
      const double now = MonotonicSeconds();
      link_.Answered(replies.attributesReplies, now);
      input_.Take(replies.typed, now);
      choice_.Answered(replies, now);
      return;
    }
    if (choice_.AsksPaletteAlone()) device_.Write(PaletteQuestions());
    choice_.StartedWithoutAsking(MonotonicSeconds());
    // The attributes request behind the palette's questions, when they were not waited for.
    link_.Probe(MonotonicSeconds());
  }

  // From the next frame on, what the choice says: the palette given back ahead of it after a
  // change of mode, and the farewell of the mode drawn in.
  void FollowChoice() {
    if (choice_.changes() == followed_) return;
    followed_ = choice_.changes();
    if (choice_.mode() != screen_->writer().mode()) {
      givenBackFirst_ += screen_->writer().PaletteRestore();
      screen_ = std::make_unique<ScreenUpdater>(choice_.mode(), size_.columns, size_.rows);
    }
    FrameWriter& writer = screen_->writer();
    writer.SetOwnPalette(choice_.ownPalette());
    writer.SetLastFrameMode(choice_.lastFrameMode());
    signals_->SetFarewell(choice_.Farewell());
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
    choice_.Replied(answered, replies.palette(), replies.keepsDirectColour(), now);
    if (const auto version = replies.TakeVersion()) {
      choice_.VersionReplied(*version, replies.keepsDirectColour());
    }
    FollowChoice();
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
    choice_.Refreshed(machine.seconds(), !(screen == lastScreen_), link_.bytesPerSecond());
    lastScreen_ = screen;
    FollowChoice();
    if (!link_.Ready(now)) return;
    frame_ = std::exchange(givenBackFirst_, {});
    if (screen_->Refresh(screen, frame_) || !frame_.empty()) {
      link_.Send(frame_, now);
      choice_.Drawn(frame_.size());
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
    std::string farewell = choice_.Farewell();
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
      std::string farewell =
          screen_ ? choice_.Farewell() : EmergencyFarewell(DrawingMode::TrueColour);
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
  IntroRun run_;
  std::unique_ptr<ScreenUpdater> screen_;
  std::unique_ptr<SignalWatch> signals_;
  FrameLink link_;
  TerminalInput input_;
  ModeChoice choice_;
  unsigned followed_ = ~0u;     // the choice's changes the screen follows
  std::string givenBackFirst_;  // ahead of the next frame: the palette, after a change of mode
  DisplaySnapshot lastScreen_;
  Pacer pacer_;
  std::string frame_;
  double endBy_ = TerminalDevice::Forever;
  bool hungUpAtEnd_ = false;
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
