#include "program/display/exit.h"

#include "program/display/break.h"
#include "program/display/console_state.h"

namespace display {

namespace {

pc::FarPointer InterruptVector(std::uint8_t interrupt) {
  pc::Registers r;
  r.ax = pc::Word(0x35, interrupt);
  pc::CallDos(r);
  return {r.bx, r.es};
}

void WriteToStandardOutput(const char* text) {
  for (; *text != 0; ++text) {
    pc::Registers r;
    r.ax = pc::Word(0x06, 0);
    r.dx = static_cast<std::uint8_t>(*text);
    pc::CallDos(r);
  }
}

[[noreturn]] void EndProcess(std::uint8_t status, const char* reportLine) {
  // Closing the console output: a break pending now ends the run as a break.
  ActOnPendingBreak();
  SetInterruptVector(BreakInterrupt, Console.savedBreakVector);
  if (reportLine != nullptr) WriteToStandardOutput(reportLine);
  pc::Registers r;
  r.ax = pc::Word(0x4C, status);
  pc::CallDos(r);
  __builtin_unreachable();
}

}  // namespace

void SaveBreakVector() {
  Console.savedBreakVector = InterruptVector(BreakInterrupt);
}

void SetInterruptVector(std::uint8_t interrupt, pc::FarPointer handler) {
  pc::Registers r;
  r.ax = pc::Word(0x25, interrupt);
  r.ds = handler.segment;
  r.dx = handler.offset;
  pc::CallDos(r);
}

void ExitProgram(std::uint8_t status) {
  EndProcess(status, nullptr);
}

void ExitWithReport(std::uint8_t status, const char* reportLine) {
  EndProcess(status, reportLine);
}

}  // namespace display
