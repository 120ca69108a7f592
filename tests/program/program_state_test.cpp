// No run of the intro sees what an earlier run in the same process left: loading puts back every
// variable the program can write (checked against the program library's own symbols), and a run
// after another gives what the first run of the process gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/run/intro_program.h"
#include "program/intro/reloadable_state.h"
#include "scenario.h"

namespace {

// Objects in sections the program can write: data and bss, not the relocated read-only data.
bool Writable(const std::string& section) {
  if (section.starts_with(".data.rel.ro")) return false;
  return section.starts_with(".data") || section.starts_with(".bss") ||
         section.starts_with(".tdata") || section.starts_with(".tbss") || section == "*COM*";
}

// "name, N bytes" for every object of `library` in a section the program can write.
std::vector<std::string> WritableSymbols(const std::string& library) {
  const std::string command = std::string("timeout 60 ") + INTRO_OBJDUMP + " -t -C " + library;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::vector<std::string> symbols;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    // 0000000000000000 g     O .data	000000000000000e display::Console: the address, one space,
    // 7 flag characters (blanks among them), one space, the section, a tab, the size and the name.
    char flags[8] = {}, section[256] = {}, name[1024] = {};
    unsigned long size = 0;
    if (std::sscanf(line, "%*[0-9a-f]%*1[ ]%7c%*1[ ]%255[^\t]\t%lx%*1[ ]%1023[^\n]", flags, section,
                    &size, name) != 4) {
      continue;
    }
    if (std::string_view(flags).find('O') == std::string_view::npos || !Writable(section)) continue;
    // Names the compiler keeps for itself (a sanitizer's markers), never the program's.
    if (std::string_view(name).starts_with("__")) continue;
    symbols.push_back(std::string(name) + ", " + std::to_string(size) + " bytes");
  }
  std::sort(symbols.begin(), symbols.end());
  return symbols;
}

TEST(ProgramState, TheLoadingPutsBackEveryVariableTheProgramCanWrite) {
  const std::vector<std::string> symbols = WritableSymbols(INTRO_PROGRAM_LIBRARY);
  ASSERT_FALSE(symbols.empty()) << "no writable symbols read from " << INTRO_PROGRAM_LIBRARY;
  std::vector<std::string> reset;
  for (const auto& variable : intro::ReloadableState) {
    reset.push_back(std::string(variable.name) + ", " + std::to_string(variable.size) + " bytes");
  }
  std::sort(reset.begin(), reset.end());
  EXPECT_EQ(reset, symbols);
}

struct Seen {
  std::uint8_t status;
  pc::emulated::Trace trace;
  std::vector<std::uint8_t> textPage;
  std::vector<pc::emulated::DacColour> dac;
  std::vector<std::uint16_t> queuedKeys;
  std::string standardOutput;
};

Seen Observe(const scenario::Start& start) {
  const scenario::Outcome run = scenario::Run(start);
  Seen seen{
      run.status, run.trace(), {}, {}, run.machine->QueuedKeys(), run.machine->standardOutput()};
  for (std::uint16_t offset = 0; offset < 4000; ++offset) {
    seen.textPage.push_back(run.machine->memory().Read(0xB800, offset));
  }
  for (int index = 0; index < 256; ++index) {
    seen.dac.push_back(run.machine->dac().Register(static_cast<std::uint8_t>(index)));
  }
  return seen;
}

// The first index at which the traces differ; the shorter one's size when one is the other's start.
std::size_t FirstDifference(const pc::emulated::Trace& a, const pc::emulated::Trace& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

void ExpectSame(const Seen& again, const Seen& fresh) {
  EXPECT_EQ(again.status, fresh.status);
  EXPECT_EQ(again.trace.size(), fresh.trace.size());
  EXPECT_EQ(FirstDifference(again.trace, fresh.trace),
            std::min(again.trace.size(), fresh.trace.size()))
      << "the traces part";
  EXPECT_EQ(again.textPage, fresh.textPage);
  EXPECT_EQ(again.dac, fresh.dac);
  EXPECT_EQ(again.queuedKeys, fresh.queuedKeys);
  EXPECT_EQ(again.standardOutput, fresh.standardOutput);
}

// ESC in the third glow frame.
scenario::Start EscInTheGlow() {
  scenario::Start start;
  start.deliveries = {{scenario::GlowPause(3), false, scenario::Esc}};
  return start;
}

// A cursor key, then Ctrl-Break deep in the glow, from a cursor further down: the run leaves the
// glow's colours mid-pulse, the console at another place and the break hook set.
scenario::Start BreakDeepInTheGlow() {
  scenario::Start start;
  start.cursorRow = 10;
  start.cursorColumn = 20;
  start.attribute = 0x1E;
  start.deliveries = {{scenario::GlowPause(5), false, scenario::CursorUp},
                      {scenario::GlowPause(37), true, 0}};
  return start;
}

// The process's first runs, made in main before any test: what a fresh run gives.
const Seen* FreshEscRun = nullptr;
const Seen* FreshBreakRun = nullptr;

TEST(ProgramState, ARunAfterAnotherGivesWhatAFreshRunGives) {
  ASSERT_NE(FreshEscRun, nullptr);
  // The two scenarios differ, so a leak from one into the other would show.
  ASSERT_NE(FreshEscRun->status, FreshBreakRun->status);
  ASSERT_NE(FreshEscRun->trace.size(), FreshBreakRun->trace.size());
  {
    SCOPED_TRACE("ESC after a break");
    Observe(BreakDeepInTheGlow());
    ExpectSame(Observe(EscInTheGlow()), *FreshEscRun);
  }
  {
    SCOPED_TRACE("a break after ESC");
    Observe(EscInTheGlow());
    ExpectSame(Observe(BreakDeepInTheGlow()), *FreshBreakRun);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The fresh runs: nothing of the program has run in this process before them.
  const Seen freshEsc = Observe(EscInTheGlow());
  FreshEscRun = &freshEsc;
  const Seen freshBreak = Observe(BreakDeepInTheGlow());
  FreshBreakRun = &freshBreak;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
