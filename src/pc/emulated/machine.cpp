#include "pc/emulated/machine.h"

#include <algorithm>
#include <cmath>

namespace pc::emulated {

namespace {

constexpr std::uint16_t ProgramEntrySegment = 0x1000;
constexpr std::uint16_t FirstProgramEntry = 0x0200;
constexpr std::uint16_t ProgramEntrySpacing = 8;

}  // namespace

CpuFigures FiguresAtSpeed(double speed) {
  CpuFigures figures;
  figures.clockHz =
      static_cast<std::uint64_t>(std::llround(static_cast<double>(figures.clockHz) * speed));
  return figures;
}

Machine::Machine(CpuFigures figures) : figures_(figures) {
  for (int i = 0; i < 256; ++i) {
    memory_.WriteWord(0, static_cast<std::uint16_t>(4 * i), BiosDummyHandler.offset);
    memory_.WriteWord(0, static_cast<std::uint16_t>(4 * i + 2), BiosDummyHandler.segment);
  }
  using namespace bios_data;
  memory_.WriteWord(Segment, KeyboardBufferStartPointer, KeyboardBufferStart);
  memory_.WriteWord(Segment, KeyboardBufferEndPointer, KeyboardBufferEnd);
  memory_.WriteWord(Segment, KeyboardHead, KeyboardBufferStart);
  memory_.WriteWord(Segment, KeyboardTail, KeyboardBufferStart);
  memory_.Write(Segment, ModeControl, 0x29);  // 80x25 colour, blink on
  SetVideoMode(3);
}

void Machine::Record(TraceEvent event) {
  if (!tracing_) return;
  event.cycle = cycle_;
  trace_.push_back(event);
}

std::uint64_t Machine::RefreshCycle(std::uint64_t number) const {
  return number * figures_.clockHz / RefreshHz;
}

std::uint64_t Machine::CycleAtSeconds(double seconds) const {
  return static_cast<std::uint64_t>(std::llround(seconds * static_cast<double>(figures_.clockHz)));
}

void Machine::Spend(std::uint64_t cycles) {
  const std::uint64_t target = cycle_ + cycles;
  for (;;) {
    std::uint64_t next = RefreshCycle(refreshes_ + 1);
    if (!scheduled_.empty()) next = std::min(next, scheduled_.front().cycle);
    next = std::max(next, cycle_);
    if (next > target) break;
    if (next > timeLimit_) {
      cycle_ = timeLimit_;
      throw TimeLimitReached{cycle_};
    }
    cycle_ = next;
    while (!scheduled_.empty() && scheduled_.front().cycle <= cycle_) {
      const ScheduledInput input = scheduled_.front();
      scheduled_.erase(scheduled_.begin());
      if (input.ctrlBreak) {
        PressCtrlBreak();
      } else {
        TypeKey(input.key);
      }
    }
    if (cycle_ == RefreshCycle(refreshes_ + 1)) {
      ++refreshes_;
      if (refreshObserver_) refreshObserver_(*this);
    }
  }
  if (target > timeLimit_) {
    cycle_ = timeLimit_;
    throw TimeLimitReached{cycle_};
  }
  cycle_ = target;
}

void Machine::WaitForRefresh() {
  Spend(RefreshCycle(refreshes_ + 1) - cycle_);
}

void Machine::WritePort(std::uint16_t port, std::uint8_t value) {
  TraceEvent event{TraceEvent::Kind::PortWrite};
  event.port = port;
  event.value = value;
  Record(event);
  dac_.WritePort(port, value);
  Spend(figures_.cyclesPerPortWrite);
}

std::uint8_t Machine::ReadPort(std::uint16_t port) {
  return port == DacDataPort ? dac_.ReadDataPort() : 0xFF;
}

void Machine::Interrupt(std::uint8_t number, Registers& registers) {
  TraceEvent event{TraceEvent::Kind::Interrupt};
  event.interrupt = number;
  event.registers = registers;
  Record(event);
  Spend(figures_.cyclesPerInterrupt);
  switch (number) {
    case 0x10:
      VideoBios(registers);
      break;
    case 0x16:
      KeyboardBios(registers);
      break;
    case 0x21:
      Dos(registers);
      break;
    default:
      NoteUnimplemented(number, registers);
      break;
  }
}

void Machine::NoteUnimplemented(std::uint8_t interrupt, const Registers& r) {
  unimplemented_.push_back({interrupt, HighByte(r.ax), cycle_});
}

std::uint8_t Machine::ReadMemory(std::uint16_t segment, std::uint16_t offset) const {
  return memory_.Read(segment, offset);
}

void Machine::WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  memory_.Write(segment, offset, value);
  Spend(figures_.cyclesPerMemoryByte);
}

void Machine::CopyToMemory(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* source,
                           std::uint16_t count) {
  TraceEvent event{TraceEvent::Kind::MemoryCopy};
  event.segment = segment;
  event.offset = offset;
  event.count = count;
  Record(event);
  for (std::uint16_t i = 0; i < count; ++i) {
    memory_.Write(segment, static_cast<std::uint16_t>(offset + i), source[i]);
  }
  Spend(static_cast<std::uint64_t>(count) * figures_.cyclesPerMemoryByte);
}

void Machine::Count(std::uint8_t width, std::uint32_t last) {
  TraceEvent event{TraceEvent::Kind::Pause};
  event.width = width;
  event.count = last;
  Record(event);
  ++pauses_;
  if (pauseObserver_) pauseObserver_(*this, pauses_);
  const std::uint32_t perCount =
      width == 32 ? figures_.cyclesPerCount32 : figures_.cyclesPerCount16;
  Spend(static_cast<std::uint64_t>(last) * perCount);
}

FarPointer Machine::InterruptEntry(void (*handler)()) {
  auto found = std::find(entries_.begin(), entries_.end(), handler);
  if (found == entries_.end()) found = entries_.insert(entries_.end(), handler);
  const auto index = static_cast<std::uint16_t>(found - entries_.begin());
  return {static_cast<std::uint16_t>(FirstProgramEntry + index * ProgramEntrySpacing),
          ProgramEntrySegment};
}

FarPointer Machine::InterruptVector(std::uint8_t number) const {
  return {memory_.ReadWord(0, static_cast<std::uint16_t>(4 * number)),
          memory_.ReadWord(0, static_cast<std::uint16_t>(4 * number + 2))};
}

void Machine::CallInterruptVector(std::uint8_t number) {
  const FarPointer vector = InterruptVector(number);
  if (vector.segment != ProgramEntrySegment || vector.offset < FirstProgramEntry) return;
  const std::size_t index = (vector.offset - FirstProgramEntry) / ProgramEntrySpacing;
  if ((vector.offset - FirstProgramEntry) % ProgramEntrySpacing == 0 && index < entries_.size()) {
    entries_[index]();
  }
}

void Machine::Schedule(ScheduledInput input) {
  scheduled_.insert(
      std::upper_bound(scheduled_.begin(), scheduled_.end(), input,
                       [](const auto& a, const auto& b) { return a.cycle < b.cycle; }),
      input);
}

void Machine::ScheduleKey(std::uint64_t cycle, std::uint16_t key) {
  Schedule({cycle, false, key});
}

void Machine::ScheduleCtrlBreak(std::uint64_t cycle) {
  Schedule({cycle, true, 0});
}

}  // namespace pc::emulated
