#include "player/terminal/mode_choice.h"

#include <utility>

#include "player/terminal/console_codes.h"
#include "player/terminal/terminal_sequences.h"

namespace player::terminal {

namespace {

// The screen's last row that shows anything: its bottom row is blank in every phase of the intro.
constexpr unsigned FarewellRow = 24;

}  // namespace

std::string EmergencyFarewell(DrawingMode mode, const TerminalPalette& own) {
  std::string farewell = CutOff();
  farewell += ResetAttributes;
  if (mode == DrawingMode::Palette) farewell += PaletteRestoreAll(own);
  if (mode == DrawingMode::Console) farewell += ConsolePaletteReset;
  farewell += ShowCursor;
  AppendCursorPosition(farewell, FarewellRow, 1);
  farewell += "\r\n";
  return farewell;
}

ModeChoice::ModeChoice(ColourMode requested, TerminalEnvironment environment)
    : requested_(requested), environment_(std::move(environment)) {}

bool ModeChoice::AsksTerminal() const {
  return requested_ == ColourMode::Auto && !EnvironmentDecides(environment_);
}

void ModeChoice::Answered(const TerminalReplies& replies, double now) {
  asked_ = true;
  version_ = replies.version;
  ownPalette_ = replies.palette;
  keepsDirectColour_ = replies.keepsDirectColour;
  awaitingPalette_ = !replies.attributesSeen;
  paletteDeadline_ = now + AnswerSeconds;
  mode_ = ChooseDrawingMode(requested_, environment_, replies);
  if (mode_ == DrawingMode::Palette && awaitingPalette_) {
    afterPalette_ = mode_;
    mode_ = DrawingMode::TrueColour;
  }
  ++changes_;
}

bool ModeChoice::AsksPaletteAlone() const {
  return ChooseDrawingMode(requested_, environment_, {}) == DrawingMode::Palette ||
         (requested_ == ColourMode::Auto && TakesPaletteChanges(environment_, ""));
}

void ModeChoice::StartedWithoutAsking(double now) {
  mode_ = ChooseDrawingMode(requested_, environment_, {});
  if (AsksPaletteAlone()) {
    awaitingPalette_ = true;
    paletteDeadline_ = now + AnswerSeconds;
  }
  if (mode_ == DrawingMode::Palette && awaitingPalette_) {
    afterPalette_ = mode_;
    mode_ = DrawingMode::TrueColour;
  }
  ++changes_;
}

void ModeChoice::Replied(int attributesReplies, const TerminalPalette& named,
                         std::optional<bool> keepsDirectColour, double now) {
  if (awaitingPalette_ && (attributesReplies > 0 || now >= paletteDeadline_)) {
    PaletteKnown(named, keepsDirectColour);
  }
}

void ModeChoice::PaletteKnown(const TerminalPalette& named, std::optional<bool> keepsDirectColour) {
  awaitingPalette_ = false;
  for (std::size_t k = 0; k < ownPalette_.size(); ++k) {
    if (!named[k].empty()) ownPalette_[k] = named[k];
  }
  if (keepsDirectColour) keepsDirectColour_ = keepsDirectColour;
  ++changes_;
  if (afterPalette_) SwitchTo(*std::exchange(afterPalette_, std::nullopt));
}

void ModeChoice::VersionReplied(const std::string& version, std::optional<bool> keepsDirectColour) {
  if (!asked_) return;
  version_ = version;
  TerminalReplies replies;
  replies.version = version;
  replies.keepsDirectColour = keepsDirectColour;
  SwitchTo(ChooseDrawingMode(requested_, environment_, replies));
}

void ModeChoice::Refreshed(double seconds, bool screenChanged, double linkBytesPerSecond) {
  demand_.Refreshed(seconds, screenChanged);
  if (requested_ != ColourMode::Auto || mode_ != DrawingMode::TrueColour ||
      linkBytesPerSecond == 0 || demand_.BytesPerSecond() <= linkBytesPerSecond ||
      !TakesPaletteChanges(environment_, version_)) {
    return;
  }
  SwitchTo(DrawingMode::Palette);
}

// To palette mode only once the terminal's own palette is known.
void ModeChoice::SwitchTo(DrawingMode mode) {
  if (mode == DrawingMode::Palette && awaitingPalette_) {
    afterPalette_ = mode;
    return;
  }
  if (mode == mode_) return;
  mode_ = mode;
  ++changes_;
}

DrawingMode ModeChoice::lastFrameMode() const {
  return keepsDirectColour_ == false ? DrawingMode::Colours256 : DrawingMode::TrueColour;
}

}  // namespace player::terminal
