// The scenarios INTRO.COM is run in on another machine, each against the program on the emulated
// PC from the same start: what the runs leave must agree.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "com_run.h"
#include "pc/emulated/machine.h"
#include "scenario.h"
#include "start_script.h"

namespace scenarios {

// ESC arrives as glow frame 40's pause begins; the fade-out's pauses follow it, then the last
// fade-in's.
constexpr std::uint64_t EscPause = scenario::GlowPause(40);
constexpr std::uint64_t FadeOutPause = EscPause + 8;
constexpr std::uint64_t FinalFadeInPause = EscPause + 20 + 8;

struct Case {
  const char* name;
  const char* description;     // the start and deliveries, in the form of start_script.h
  bool glowFrameLeft = false;  // colours 1 and 8 are those of the frame the break hit
};

// Every scenario, as many as scenarios.cpp lists.
extern const std::span<const Case> Cases;

// A description's start on the emulated PC, each phase at its pause.
struct EmulatedStart {
  scenario::Start start;
  bool breakBeforeStart = false;  // a Ctrl-Break before the keys typed ahead
};

// Throws std::invalid_argument for a description the emulated PC cannot follow (a tick given as a
// number, or the test mode's own L and F).
EmulatedStart StartOnTheEmulatedPc(const std::string& description);

void PrintTo(const Case& c, std::ostream* out);

// The case of that name; throws std::invalid_argument if there is none.
const Case& CaseNamed(const std::string& name);

// The emulated PC as the start leaves the other machine.
std::unique_ptr<pc::emulated::Machine> PreparedMachine(const EmulatedStart& start);

// Every comparison of the run on `machine` (its name, for messages) with the emulated PC's run
// from `emulatedStart` (the case's, or what the machine made of it). The cursor the run
// leaves must be shown on the emulated PC's lines, or `cursorLinesBelow` lower: BIOSes differ in
// where they put a shape.
void ExpectLeavesWhatTheEmulatedPcLeaves(const ComRun& run, const Case& c,
                                         const EmulatedStart& emulatedStart,
                                         const std::string& machine, int cursorLinesBelow = 0);

// A run that ended before the program touched the machine: what the display, the keyboard and the
// Ctrl-Break vector hold is what they held before it.
void ExpectNothingChanged(const ComRun& run);

}  // namespace scenarios
