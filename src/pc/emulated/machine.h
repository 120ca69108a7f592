// The emulated PC: a VGA with its DAC and text memory, the BIOS video and keyboard services, DOS's
// vectors, console output and exit, and a clock in processor cycles that decides when things
// happen. It models the hardware and firmware only; the program runs on it through pc.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/emulated/memory.h"
#include "pc/emulated/trace.h"
#include "pc/emulated/vga_dac.h"
#include "pc/emulated/video_modes.h"
#include "pc/pc.h"

namespace pc::emulated {

// How fast the emulated processor is and what its work costs, in cycles.
struct CpuFigures {
  std::uint64_t clockHz = 33'000'000;
  std::uint32_t cyclesPerCount16 = 20;
  std::uint32_t cyclesPerCount32 = 45;
  std::uint32_t cyclesPerPortWrite = 20;
  std::uint32_t cyclesPerInterrupt = 300;
  std::uint32_t cyclesPerMemoryByte = 4;
};

// The default figures with the clock scaled: 2 is a processor twice as fast.
CpuFigures FiguresAtSpeed(double speed);

// Thrown by DOS function 4Ch: the program has ended with this status.
struct ProcessEnded {
  std::uint8_t status;
};

// A BIOS or DOS function the emulated PC does not have. It returns with the registers as they
// were passed in; the call is noted so that a run can be seen to need none.
struct UnimplementedCall {
  std::uint8_t interrupt;
  std::uint8_t function;  // AH
  std::uint64_t cycle;
};

// Thrown when emulated time passes the limit set for a run.
struct TimeLimitReached {
  std::uint64_t cycle;
};

class Machine {
 public:
  static constexpr std::uint32_t RefreshHz = 70;
  static constexpr FarPointer BiosDummyHandler = {0xFF53, 0xF000};

  explicit Machine(CpuFigures figures = {});

  // --- The program's side: what pc.h reaches.
  void WritePort(std::uint16_t port, std::uint8_t value);
  void Interrupt(std::uint8_t number, Registers& registers);
  std::uint8_t ReadMemory(std::uint16_t segment, std::uint16_t offset) const;
  void WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
  void CopyToMemory(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* source,
                    std::uint16_t count);
  void Count(std::uint8_t width, std::uint32_t last);
  FarPointer InterruptEntry(void (*handler)());

  // --- The outside world: keyboard, setup, observation.

  // As the keyboard interrupt does: into the buffer, or dropped when it is full.
  bool TypeKey(std::uint16_t key);
  // As the keyboard interrupt does on Ctrl-Break: buffer flushed, interrupt 1Bh called, 0000h
  // stored.
  void PressCtrlBreak();
  // Deliveries at a given emulated time.
  void ScheduleKey(std::uint64_t cycle, std::uint16_t key);
  void ScheduleCtrlBreak(std::uint64_t cycle);

  // Sets a video mode as interrupt 10h function 00h does.
  void SetVideoMode(std::uint8_t mode);
  // The 43- or 50-line variant of the current colour text mode, as an 8x8 font load leaves it.
  void SetTextRows(std::uint8_t rows);
  void SetBlinkEnabled(bool blink);
  void SetCursorPosition(std::uint8_t row, std::uint8_t column);
  void SetCursorShape(std::uint16_t shape);

  std::uint8_t ReadPort(std::uint16_t port);
  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  VgaDac& dac() { return dac_; }
  const VgaDac& dac() const { return dac_; }
  std::vector<std::uint16_t> QueuedKeys() const;
  FarPointer InterruptVector(std::uint8_t number) const;
  const std::string& standardOutput() const { return standardOutput_; }
  void SetStandardOutputSink(std::function<void(char)> sink) { outputSink_ = std::move(sink); }

  // The state of the display, read as the adapter and BIOS data area hold it.
  const VideoModeInfo& videoMode() const;
  std::uint8_t textRows() const;
  std::uint8_t textColumns() const;
  std::uint8_t cursorRow() const;
  std::uint8_t cursorColumn() const;
  std::uint16_t cursorShape() const;  // as the BIOS keeps it and function 03h reports it
  // The CRTC's cursor registers 0Ah and 0Bh, as the BIOS's cursor emulation programmed them.
  std::uint8_t cursorStartRegister() const { return crtcCursorStart_; }
  std::uint8_t cursorEndRegister() const { return crtcCursorEnd_; }
  bool cursorVisible() const;
  bool blinkEnabled() const;

  // --- Time.
  const CpuFigures& figures() const { return figures_; }
  std::uint64_t cycle() const { return cycle_; }
  double seconds() const { return static_cast<double>(cycle_) / figures_.clockHz; }
  std::uint64_t CycleAtSeconds(double seconds) const;
  // Called at every 70 Hz refresh of emulated time, as a monitor would sample the screen.
  void SetRefreshObserver(std::function<void(Machine&)> observer) {
    refreshObserver_ = std::move(observer);
  }
  void SetTimeLimit(std::uint64_t cycle) { timeLimit_ = cycle; }
  // Called as each pause begins, with its number counting from 1.
  void SetPauseObserver(std::function<void(Machine&, std::uint64_t)> observer) {
    pauseObserver_ = std::move(observer);
  }
  std::uint64_t pauseCount() const { return pauses_; }

  // --- Trace: off unless asked for.
  void SetTracing(bool on) { tracing_ = on; }
  const Trace& trace() const { return trace_; }
  // Noted whether tracing or not.
  const std::vector<UnimplementedCall>& unimplementedCalls() const { return unimplemented_; }

 private:
  struct ScheduledInput {
    std::uint64_t cycle;
    bool ctrlBreak;
    std::uint16_t key;
  };

  void Schedule(ScheduledInput input);
  void Spend(std::uint64_t cycles);
  void WaitForRefresh();
  std::uint64_t RefreshCycle(std::uint64_t number) const;
  void Record(TraceEvent event);
  void CallInterruptVector(std::uint8_t number);
  void NoteUnimplemented(std::uint8_t interrupt, const Registers& r);

  void VideoBios(Registers& r);
  void KeyboardBios(Registers& r);
  // Functions 00h and 01h pass over keys that only the enhanced functions 10h and 11h give.
  void DropEnhancedOnlyKeys();
  void Dos(Registers& r);
  void ScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                std::uint8_t bottom, std::uint8_t right);
  std::uint16_t TextPageSegment() const;
  // The shape into the BIOS data area, and scaled to the cell into the CRTC.
  void ProgramCursorShape(std::uint16_t shape);

  CpuFigures figures_;
  Memory memory_;
  VgaDac dac_;
  std::uint64_t cycle_ = 0;
  std::uint64_t refreshes_ = 0;
  std::uint64_t timeLimit_ = UINT64_MAX;
  std::vector<ScheduledInput> scheduled_;
  std::vector<void (*)()> entries_;
  std::function<void(Machine&)> refreshObserver_;
  std::function<void(Machine&, std::uint64_t)> pauseObserver_;
  std::uint64_t pauses_ = 0;
  std::function<void(char)> outputSink_;
  std::string standardOutput_;
  std::uint8_t crtcCursorStart_ = 0;
  std::uint8_t crtcCursorEnd_ = 0;
  bool tracing_ = false;
  Trace trace_;
  std::vector<UnimplementedCall> unimplemented_;
};

}  // namespace pc::emulated
