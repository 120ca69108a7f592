// The scenarios INTRO.COM is run in on another machine, each against the program on the emulated
// PC from the same start: what the runs leave must agree.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "com_run.h"
#include "pc/emulated/machine.h"
#include "scenario.h"

namespace com_runs {

// ESC arrives as glow frame 40's pause begins; the fade-out's pauses follow it, then the last
// fade-in's.
constexpr std::uint64_t EscPause = scenario::GlowPause(40);
constexpr std::uint64_t FadeOutPause = EscPause + 8;
constexpr std::uint64_t FinalFadeInPause = EscPause + 20 + 8;

// The timer ticks, counted from the program's start, at which a machine is in each phase: its
// deliveries come by tick, not by pause.
struct PhaseTicks {
  int glow;        // ESC, or a Ctrl-Break, during the glow
  int fadeOutKey;  // a key typed during the fade-out
  int fadeOut;     // a Ctrl-Break during the fade-out
  int lastFadeIn;  // a Ctrl-Break during the last fade-in
};

struct Case {
  const char* name;
  // The start and deliveries in SETUP.COM's arguments, ticks named as {glow}, {fadeOutKey},
  // {fadeOut} and {lastFadeIn}.
  const char* setup;
  scenario::Start start;
  bool breakBeforeStart = false;  // before the keys typed ahead, as SETUP.COM's B
  bool glowFrameLeft = false;     // colours 1 and 8 are those of the frame the break hit
};

extern const Case Cases[14];

void PrintTo(const Case& c, std::ostream* out);

// The case of that name; throws std::invalid_argument if there is none.
const Case& CaseNamed(const std::string& name);

// The case's setup with the ticks filled in.
std::string SetupArguments(const Case& c, const PhaseTicks& ticks);

// The emulated PC as the setup leaves the other machine.
std::unique_ptr<pc::emulated::Machine> PreparedMachine(const Case& c, const scenario::Start& start);

// The glow frame (1 to 1240) that shows this blue of colour 1 and red of colour 8, or 0 for none.
int GlowFrameShowing(std::uint8_t blue, std::uint8_t red);

// Every comparison of the run on `machine` (its name, for messages) with the emulated PC's run
// from `emulatedStart` (the case's start, or what the machine made of it). The cursor the run
// leaves must be shown on the emulated PC's lines, or `cursorLinesBelow` lower: BIOSes differ in
// where they put a shape.
void ExpectLeavesWhatTheEmulatedPcLeaves(const ComRun& run, const Case& c,
                                         const scenario::Start& emulatedStart,
                                         const std::string& machine, int cursorLinesBelow = 0);

// A run that ended before the program touched the machine: what the display, the keyboard and the
// Ctrl-Break vector hold is what they held before it.
void ExpectNothingChanged(const ComRun& run);

}  // namespace com_runs
