#include "scenario.h"

#include <stdexcept>

#include "pc/emulated/attribute_controller.h"
#include "pc/emulated/current_machine.h"
#include "player/run/intro_program.h"

namespace scenario {

using pc::emulated::Machine;
using pc::emulated::TraceEvent;

void Prepare(Machine& machine, const Start& start) {
  machine.SetTracing(true);
  machine.SetVideoMode(start.mode);
  if (start.rows != 25) machine.SetTextRows(start.rows);
  machine.SetCursorPosition(start.cursorRow, start.cursorColumn);
  if (machine.videoMode().text) {
    const std::uint16_t offset = static_cast<std::uint16_t>(
        2 * (start.cursorRow * machine.textColumns() + start.cursorColumn) + 1);
    machine.memory().Write(machine.videoMode().segment, offset, start.attribute);
  }
  for (std::uint16_t key : start.typedAhead) machine.TypeKey(key);
  const std::vector<Delivery> deliveries = start.deliveries;
  machine.SetPauseObserver([deliveries](Machine& m, std::uint64_t pause) {
    for (const Delivery& d : deliveries) {
      if (d.pause != pause) continue;
      if (d.ctrlBreak) {
        m.PressCtrlBreak();
      } else {
        m.TypeKey(d.key);
      }
    }
  });
  machine.SetTimeLimit(machine.CycleAtSeconds(start.timeLimitSeconds));
}

Outcome Run(const Start& start) {
  Outcome outcome;
  outcome.machine = std::make_unique<Machine>();
  Prepare(*outcome.machine, start);
  try {
    outcome.status = player::RunIntro(*outcome.machine);
  } catch (const pc::emulated::TimeLimitReached&) {
    throw std::runtime_error("the run went on past its time limit of " +
                             std::to_string(start.timeLimitSeconds) + " s");
  }
  return outcome;
}

std::optional<std::uint8_t> RunSteps(Machine& machine, const std::function<void()>& steps) {
  machine.SetTracing(true);
  const pc::emulated::MachineBinding binding(machine);
  player::IntroProgram.loadData();
  try {
    steps();
  } catch (const pc::emulated::ProcessEnded& ended) {
    return ended.status;
  }
  return std::nullopt;
}

std::uint8_t Outcome::CharacterAt(int row, int column) const {
  return machine->memory().Read(
      machine->videoMode().segment,
      static_cast<std::uint16_t>(2 * (row * machine->textColumns() + column)));
}

std::uint8_t Outcome::AttributeAt(int row, int column) const {
  return machine->memory().Read(
      machine->videoMode().segment,
      static_cast<std::uint16_t>(2 * (row * machine->textColumns() + column) + 1));
}

std::string Outcome::TextOfRow(int row, int firstColumn, int count) const {
  std::string text;
  for (int c = firstColumn; c < firstColumn + count; ++c) {
    text.push_back(static_cast<char>(CharacterAt(row, c)));
  }
  return text;
}

pc::emulated::DacColour Outcome::TextColour(int colour) const {
  return machine->dac().Register(pc::emulated::ColourRegister(static_cast<std::uint8_t>(colour)));
}

std::vector<std::vector<DacWrite>> DacWritesBetweenPauses(const pc::emulated::Trace& trace) {
  std::vector<std::vector<DacWrite>> groups(1);
  std::vector<std::uint8_t> pending;
  for (const TraceEvent& e : trace) {
    if (e.kind == TraceEvent::Kind::Pause) {
      if (!pending.empty()) throw std::runtime_error("a pause split a DAC write");
      groups.emplace_back();
      continue;
    }
    if (e.kind != TraceEvent::Kind::PortWrite) continue;
    if (e.port == 0x3C8) {
      if (!pending.empty()) throw std::runtime_error("DAC index written mid-colour");
      pending.push_back(e.value);
    } else if (e.port == 0x3C9) {
      if (pending.empty()) throw std::runtime_error("DAC data without an index");
      pending.push_back(e.value);
      if (pending.size() == 4) {
        groups.back().push_back({pending[0], pending[1], pending[2], pending[3]});
        pending.clear();
      }
    }
  }
  if (!pending.empty()) throw std::runtime_error("unfinished DAC write at the end");
  return groups;
}

}  // namespace scenario
