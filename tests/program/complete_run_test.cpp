#include <gtest/gtest.h>

#include "colours_at_rest.h"
#include "player/run/intro_program.h"
#include "scenario.h"

namespace {

using pc::emulated::DacColour;
using pc::emulated::Machine;
using pc::emulated::TraceEvent;

const char* const Line1 = "and god created the earth, saw that it sucked and said 'what the heck,";
const char* const Line2 = "let's have some more booze ...";
const char* const Line3 = "beyond cool - kwy'95";

void ExpectTextColoursAtRest(const scenario::Outcome& run) {
  for (int c = 1; c <= 15; ++c) {
    const auto& rest = colours_at_rest::AtRest[c];
    EXPECT_EQ(run.TextColour(c), (DacColour{rest[0], rest[1], rest[2]})) << "colour " << c;
  }
}

void ExpectTextColoursBlack(const scenario::Outcome& run) {
  for (int c = 1; c <= 15; ++c) EXPECT_EQ(run.TextColour(c), DacColour{}) << "colour " << c;
}

TEST(CompleteRun, LeavesTheClosingMessageAndTheTargetColours) {
  scenario::Start start;
  start.typedAhead = {scenario::Esc};
  const Machine fresh;
  const scenario::Outcome run = scenario::Run(start);

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.TextOfRow(0, 0, 70), Line1);
  EXPECT_EQ(run.TextOfRow(1, 0, 30), Line2);
  EXPECT_EQ(run.TextOfRow(3, 0, 20), Line3);
  const int lengths[5] = {70, 30, 0, 20, 0};
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const bool written = row < 5 && column < lengths[row];
      if (!written) {
        EXPECT_EQ(run.CharacterAt(row, column), ' ') << row << "," << column;
      }
      EXPECT_EQ(run.AttributeAt(row, column), written ? 0x01 : 0x07) << row << "," << column;
    }
  }
  EXPECT_EQ(run.machine->cursorRow(), 4);
  EXPECT_EQ(run.machine->cursorColumn(), 0);
  EXPECT_EQ(run.machine->cursorShape(), 0x0506);
  ExpectTextColoursAtRest(run);
  EXPECT_EQ(run.machine->dac().Register(0), fresh.dac().Register(0));
  EXPECT_EQ(run.machine->standardOutput(), "");
  EXPECT_EQ(run.machine->InterruptVector(0x1B), fresh.InterruptVector(0x1B));
  EXPECT_TRUE(run.machine->QueuedKeys().empty());
  EXPECT_TRUE(run.machine->unimplementedCalls().empty())
      << "interrupt " << std::hex << int(run.machine->unimplementedCalls().front().interrupt)
      << " function " << int(run.machine->unimplementedCalls().front().function);
}

TEST(CompleteRun, NeverWritesDacRegisterZero) {
  scenario::Start start;
  start.deliveries = {{scenario::GlowPause(30), false, scenario::Esc}};
  const scenario::Outcome run = scenario::Run(start);
  for (const auto& group : scenario::DacWritesBetweenPauses(run.trace())) {
    for (const scenario::DacWrite& w : group) EXPECT_NE(w.index, 0);
  }
}

// The phases in order: start-up, picture, glow, closing, exit, seen in the calls they make.
TEST(CompleteRun, CallsThePlatformInTheOrderOfThePhases) {
  scenario::Start start;
  start.typedAhead = {scenario::Esc};
  const scenario::Outcome run = scenario::Run(start);
  std::vector<std::string> calls;
  int pauses = 0;
  int width = 0;
  auto flushPauses = [&] {
    if (pauses > 0) calls.push_back(std::to_string(pauses) + " x count" + std::to_string(width));
    pauses = 0;
  };
  for (const TraceEvent& e : run.trace()) {
    if (e.kind == TraceEvent::Kind::Pause) {
      if (e.width != width) flushPauses();
      width = e.width;
      ++pauses;
      continue;
    }
    if (e.kind == TraceEvent::Kind::PortWrite) continue;
    flushPauses();
    char name[32];
    if (e.kind == TraceEvent::Kind::MemoryCopy) {
      std::snprintf(name, sizeof name, "copy %u to %04X:%04X", e.count, e.segment, e.offset);
    } else if (e.kind == TraceEvent::Kind::Interrupt) {
      std::snprintf(name, sizeof name, "int %02Xh %02Xh", e.interrupt, e.registers.ax >> 8);
    } else {
      continue;
    }
    calls.push_back(name);
  }
  flushPauses();
  const std::vector<std::string> expected = {"int 21h 35h",  // vectors saved
                                             "int 10h 0Fh",
                                             "int 10h 03h",
                                             "int 10h 08h",
                                             "int 21h 25h",  // break hooked
                                             "int 10h 06h",
                                             "int 10h 02h",  // clear
                                             "int 10h 01h",  // hide cursor
                                             "copy 4000 to B800:0000",
                                             "21 x count16",
                                             "1 x count32",
                                             "int 16h 01h",
                                             "int 16h 00h",   // one glow frame, ESC read
                                             "20 x count16",  // fade-out
                                             "int 10h 06h",
                                             "int 10h 02h",  // clear
                                             "int 10h 02h",
                                             "int 10h 02h",
                                             "int 10h 02h",
                                             "int 10h 02h",   // four lines
                                             "21 x count16",  // fade-in
                                             "int 10h 01h",   // show cursor
                                             "int 21h 25h",   // vector back
                                             "int 21h 4Ch"};
  EXPECT_EQ(calls, expected);
}

// Ctrl-Break in each phase: where it is acted on, where "^C" lands, what is left.
TEST(CtrlBreak, EndsTheRunWithStatus255InEveryPhase) {
  // One glow frame (ESC during its pause) puts the fade-out's pauses at 23-42, the final
  // fade-in's at 43-63.
  struct Case {
    const char* name;
    std::vector<scenario::Delivery> deliveries;
    std::vector<std::uint16_t> typedAhead;
    int caretRow;
    std::uint8_t caretAttribute;
    enum { GlowFrame, Black, Target } colours;
    int glowFrame;  // the frame whose colours are left
    std::uint16_t cursorShape;
    int messageRows;  // rows of the closing message on screen
  };
  const Case cases[] = {
      {"during the glow",
       {{scenario::GlowPause(5), true}},
       {},
       0,
       0x07,
       Case::GlowFrame,
       5,
       0x2607,
       0},
      {"during the fade-in of the picture",
       {{10, true}},
       {},
       0,
       0x07,
       Case::GlowFrame,
       1,
       0x2607,
       0},
      {"during the fade-out",
       {{scenario::GlowPause(1), false, scenario::Esc}, {30, true}},
       {},
       1,
       0x01,
       Case::Black,
       0,
       0x2607,
       1},
      {"during the final fade-in",
       {{scenario::GlowPause(1), false, scenario::Esc}, {50, true}},
       {},
       4,
       0x01,
       Case::Target,
       0,
       0x0506,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::Start start;
    start.deliveries = c.deliveries;
    start.typedAhead = c.typedAhead;
    const Machine fresh;
    const scenario::Outcome run = scenario::Run(start);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.TextOfRow(c.caretRow, 0, 2), "^C");
    EXPECT_EQ(run.AttributeAt(c.caretRow, 0), c.caretAttribute);
    EXPECT_EQ(run.machine->cursorRow(), c.caretRow + 1);
    EXPECT_EQ(run.machine->cursorColumn(), 0);
    EXPECT_EQ(run.machine->cursorShape(), c.cursorShape);
    EXPECT_TRUE(run.machine->QueuedKeys().empty());
    EXPECT_EQ(run.machine->InterruptVector(0x1B), fresh.InterruptVector(0x1B));
    EXPECT_EQ(run.machine->standardOutput(), "");
    EXPECT_TRUE(run.machine->unimplementedCalls().empty());
    if (c.messageRows >= 1) {
      EXPECT_EQ(run.TextOfRow(0, 0, 70), Line1);
    }
    if (c.messageRows == 1) {
      EXPECT_EQ(run.CharacterAt(2, 0), ' ');
    }
    if (c.messageRows == 4) {
      EXPECT_EQ(run.TextOfRow(3, 0, 20), Line3);
    }
    switch (c.colours) {
      case Case::GlowFrame: {
        // Blue falls by 2 and red rises by 3 a frame from 40 and 20, up to frame 13.
        const auto blue = static_cast<std::uint8_t>(40 - 2 * c.glowFrame);
        const auto red = static_cast<std::uint8_t>(20 + 3 * c.glowFrame);
        EXPECT_EQ(run.TextColour(1), (DacColour{5, 5, blue}));
        EXPECT_EQ(run.TextColour(8), (DacColour{red, 20, 20}));
        EXPECT_EQ(run.TextColour(15), (DacColour{60, 60, 60}));
        break;
      }
      case Case::Black:
        ExpectTextColoursBlack(run);
        break;
      case Case::Target:
        ExpectTextColoursAtRest(run);
        break;
    }
  }
}

TEST(CtrlBreak, AfterTheGlowEmptiesTheKeysTypedBehindEsc) {
  scenario::Start start;
  start.typedAhead = {scenario::Esc, scenario::LetterA, scenario::Enter};
  start.deliveries = {{40, true}};
  const scenario::Outcome run = scenario::Run(start);
  EXPECT_EQ(run.status, 255);
  EXPECT_TRUE(run.machine->QueuedKeys().empty());
}

// Before the hook is in place a break reaches only the BIOS's handler: what the program finds is
// the key code 0000h, an ordinary key to the glow.
TEST(CompleteRun, CtrlBreakBeforeTheProgramStartsIsOnlyAKey) {
  Machine machine;
  machine.PressCtrlBreak();
  machine.TypeKey(scenario::Esc);
  scenario::Start start;
  scenario::Prepare(machine, start);
  EXPECT_EQ(player::RunIntro(machine), 0);
  int glowFrames = 0;
  for (const TraceEvent& e : machine.trace()) {
    glowFrames += e.kind == TraceEvent::Kind::Pause && e.width == 32;
  }
  EXPECT_EQ(glowFrames, 2);  // the 0000h read as 3, then ESC
}

TEST(CompleteRun, KeysTypedBehindEscStayQueued) {
  scenario::Start start;
  start.typedAhead = {scenario::LetterA, scenario::Esc, scenario::Enter, scenario::CursorUp};
  const scenario::Outcome run = scenario::Run(start);
  EXPECT_EQ(run.status, 0);
  const std::vector<std::uint16_t> expected = {scenario::Enter, scenario::CursorUp};
  EXPECT_EQ(run.machine->QueuedKeys(), expected);
}

}  // namespace
