#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc/emulated/current_machine.h"
#include "program/display/console.h"
#include "program/display/console_state.h"
#include "program/display/exit.h"
#include "program/intro/intro.h"
#include "scenario.h"

namespace {

using pc::emulated::Machine;
using pc::emulated::TraceEvent;

TEST(AbortProgram, WritesTheReportLineThroughDirectConsoleOutput) {
  const Machine fresh;
  Machine machine;
  const auto status = scenario::RunSteps(machine, [] {
    display::SaveBreakVector();
    display::StartConsole();
    intro::AbortProgram(7, 0x00010021);
  });
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 7);
  const std::string expected = "Runtime error 007 at 0001:0021.\r\n";
  EXPECT_EQ(machine.standardOutput(), expected);
  std::string written;
  for (const TraceEvent& e : machine.trace()) {
    if (e.kind == TraceEvent::Kind::Interrupt && e.interrupt == 0x21 && e.registers.ax >> 8 == 6) {
      written.push_back(static_cast<char>(e.registers.dx));
    }
  }
  EXPECT_EQ(written, expected);
  EXPECT_EQ(machine.InterruptVector(0x1B), fresh.InterruptVector(0x1B));
  // Nothing reaches the screen.
  for (std::uint16_t i = 0; i < 4000; i += 2) ASSERT_EQ(machine.memory().Read(0xB800, i), ' ');
}

// The exit steps in their order: the console closed, the vector put back, and only then the report
// line, one character a call, then the end.
TEST(AbortProgram, PutsTheVectorBackBeforeTheReportLine) {
  Machine machine;
  scenario::RunSteps(machine, [] {
    display::SaveBreakVector();
    display::StartConsole();
    intro::AbortProgram(7, 0x00010021);
  });
  std::string calls;
  for (const TraceEvent& e : machine.trace()) {
    if (e.kind != TraceEvent::Kind::Interrupt || e.interrupt != 0x21) continue;
    const int function = e.registers.ax >> 8;
    if (function == 0x25) calls += "vector ";
    if (function == 0x06) calls += static_cast<char>(e.registers.dx);
    if (function == 0x4C) calls += " end";
  }
  EXPECT_EQ(calls, "vector vector Runtime error 007 at 0001:0021.\r\n end");
}

TEST(AbortProgram, FormatsCodesAndLocations) {
  struct Case {
    std::uint8_t code;
    std::uint32_t location;
    const char* line;
  };
  for (const Case c : {Case{1, 0, "Runtime error 001 at 0000:0000.\r\n"},
                       Case{255, 0xFFFFFFFF, "Runtime error 255 at FFFF:FFFF.\r\n"},
                       Case{42, 0xABCD0123, "Runtime error 042 at ABCD:0123.\r\n"},
                       Case{100, 0x00010021, "Runtime error 100 at 0001:0021.\r\n"},
                       Case{199, 0x0001003B, "Runtime error 199 at 0001:003B.\r\n"}}) {
    Machine machine;
    const auto status = scenario::RunSteps(machine, [&c] {
      display::SaveBreakVector();
      display::StartConsole();
      intro::AbortProgram(c.code, c.location);
    });
    EXPECT_EQ(status, c.code);
    EXPECT_EQ(machine.standardOutput(), c.line);
  }
}

TEST(AbortProgram, APendingBreakEndsWithStatus255AndNoReport) {
  const Machine fresh;
  Machine machine;
  const auto status = scenario::RunSteps(machine, [] {
    display::SaveBreakVector();
    display::StartConsole();
    display::ClearScreen();
    pc::emulated::CurrentMachine().PressCtrlBreak();
    intro::AbortProgram(7, 0x00010021);
  });
  EXPECT_EQ(status, 255);
  EXPECT_EQ(machine.standardOutput(), "");
  EXPECT_EQ(machine.memory().Read(0xB800, 0), '^');
  EXPECT_EQ(machine.memory().Read(0xB800, 2), 'C');
  EXPECT_TRUE(machine.QueuedKeys().empty());
  EXPECT_EQ(machine.InterruptVector(0x1B), fresh.InterruptVector(0x1B));
}

TEST(ExitProgram, ABreakWhileTheConsoleIsHookedIsActedOnAtExit) {
  Machine machine;
  const auto status = scenario::RunSteps(machine, [] {
    display::SaveBreakVector();
    display::StartConsole();
    display::ClearScreen();
    display::WriteLine("done");
    pc::emulated::CurrentMachine().PressCtrlBreak();
    display::ExitProgram(0);
  });
  EXPECT_EQ(status, 255);
  EXPECT_EQ(machine.memory().Read(0xB800, 160), '^');
  EXPECT_EQ(machine.cursorRow(), 2);
}

// A break acted on at exit, in the order of the exit steps: the keyboard queue emptied (the key
// code the break left, then nothing), "^C" and its line end written (the cursor moved), then the
// vector put back, once, and the end.
TEST(ExitProgram, ActsOnABreakBeforeThePuttingBackOfTheVector) {
  Machine machine;
  scenario::RunSteps(machine, [] {
    display::SaveBreakVector();
    display::StartConsole();
    pc::emulated::CurrentMachine().PressCtrlBreak();
    display::ExitProgram(0);
  });
  std::vector<std::string> calls;
  bool hooked = false;
  for (const TraceEvent& e : machine.trace()) {
    if (e.kind != TraceEvent::Kind::Interrupt) continue;
    char name[16];
    std::snprintf(name, sizeof name, "%02Xh %02Xh", e.interrupt, e.registers.ax >> 8);
    if (hooked) calls.push_back(name);
    hooked = hooked || std::string(name) == "21h 25h";
  }
  const std::vector<std::string> expected = {"16h 01h", "16h 00h", "16h 01h",
                                             "10h 02h", "21h 25h", "21h 4Ch"};
  EXPECT_EQ(calls, expected);
}

}  // namespace
