// The drawing mode over the run: chosen at start-up from what the terminal answered, then changed
// as its late answers come (the palette's, a version reply that missed the wait) and as the link
// is measured against what the screen's changes take. Fed events with their host times; it says
// what to draw in from the next frame and what gives the terminal back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "player/command_line/options.h"
#include "player/terminal/colour_codes.h"
#include "player/terminal/drawing_mode_choice.h"
#include "player/terminal/link_demand.h"
#include "player/terminal/terminal_replies.h"

namespace player::terminal {

// Puts the terminal back as the player found it, short of what only a normal end can do: for a
// crash or a stop, where the emulated cursor is no longer known.
std::string EmergencyFarewell(DrawingMode mode, const TerminalPalette& own = {});

class ModeChoice {
 public:
  // How long the start-up questions, and palette answers read during the run, are waited for.
  static constexpr double AnswerSeconds = 0.2;

  ModeChoice(ColourMode requested, TerminalEnvironment environment);

  // Whether the terminal's answers decide: it is then asked what it is, with the palette.
  bool AsksTerminal() const;
  // Start-up, asked: what the wait for the answers brought, by host time `now`. Over a slow link
  // the palette's answers may come after it: palette mode waits for them, drawing in 24-bit
  // colour meanwhile.
  void Answered(const TerminalReplies& replies, double now);

  // Start-up, not asked: whether the palette's questions go out on their own, since palette mode
  // may be drawn.
  bool AsksPaletteAlone() const;
  // Start-up, not asked; those questions, if any, were sent by host time `now`.
  void StartedWithoutAsking(double now);

  // Replies read during the run at host time `now`: `attributesReplies` attributes replies since
  // the last call (the first is behind the palette's answers), the palette entries named so far
  // and how the terminal said it keeps 24-bit colours.
  void Replied(int attributesReplies, const TerminalPalette& named,
               std::optional<bool> keepsDirectColour, double now);
  // A version reply came during the run: if it missed the start-up wait, the terminal is drawn
  // from the next frame on as it would have been had the reply come in time.
  void VersionReplied(const std::string& version, std::optional<bool> keepsDirectColour);

  // A refresh at emulated time `seconds`, `screenChanged` since the last, with the link measured
  // to carry `linkBytesPerSecond` (0: not yet known). In auto, where the link does not carry
  // 24-bit frames as fast as the screen changes and the terminal takes palette changes, palette
  // mode.
  void Refreshed(double seconds, bool screenChanged, double linkBytesPerSecond);
  // A frame of `bytes` was drawn.
  void Drawn(std::size_t bytes) { demand_.Drawn(bytes); }

  // The mode to draw in from the next frame.
  DrawingMode mode() const { return mode_; }
  // Counts the changes to mode(), ownPalette() and lastFrameMode(): what follows them looks again
  // when it moved.
  unsigned changes() const { return changes_; }
  // The colours the terminal said its entries had, which giving them back sets again.
  const TerminalPalette& ownPalette() const { return ownPalette_; }
  // What palette mode draws its last frame in: 24-bit colour unless the terminal keeps those as
  // indices of its own.
  DrawingMode lastFrameMode() const;
  // What gives the terminal back on a crash or a stop, drawn in mode().
  std::string Farewell() const { return EmergencyFarewell(mode_, ownPalette_); }

 private:
  void PaletteKnown(const TerminalPalette& named, std::optional<bool> keepsDirectColour);
  void SwitchTo(DrawingMode mode);

  ColourMode requested_;
  TerminalEnvironment environment_;
  DrawingMode mode_ = DrawingMode::TrueColour;
  unsigned changes_ = 0;
  bool asked_ = false;   // what the terminal is
  std::string version_;  // its version reply
  TerminalPalette ownPalette_;
  std::optional<bool> keepsDirectColour_;
  bool awaitingPalette_ = false;  // its answers
  double paletteDeadline_ = 0;
  std::optional<DrawingMode> afterPalette_;  // the mode to draw in once they are in
  LinkDemand demand_;
};

}  // namespace player::terminal
