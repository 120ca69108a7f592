// A run of the intro on the emulated PC from a given start, with keys and breaks delivered at
// given moments, and what it left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/emulated/machine.h"
#include "pc/emulated/pc_keyboard.h"

namespace scenario {

struct Delivery {
  std::uint64_t pause;  // delivered as this pause begins (1 = the first pause of the run)
  bool ctrlBreak = false;
  std::uint16_t key = 0;
};

struct Start {
  std::uint8_t mode = 3;
  std::uint8_t rows = 25;
  std::uint8_t attribute = 0x07;  // of the cell under the cursor
  std::uint8_t cursorRow = 0;
  std::uint8_t cursorColumn = 0;
  std::vector<std::uint16_t> typedAhead;
  std::vector<Delivery> deliveries;
  double timeLimitSeconds = 120;
};

struct Outcome {
  std::unique_ptr<pc::emulated::Machine> machine;
  std::uint8_t status = 0;

  const pc::emulated::Trace& trace() const { return machine->trace(); }
  // Character and attribute at a screen position of the text page in use.
  std::uint8_t CharacterAt(int row, int column) const;
  std::uint8_t AttributeAt(int row, int column) const;
  std::string TextOfRow(int row, int firstColumn, int count) const;
  pc::emulated::DacColour TextColour(int colour) const;
};

// Keys as the keyboard BIOS stores them.
constexpr std::uint16_t Esc = pc::emulated::EscapeWord;
constexpr std::uint16_t Enter = *pc::emulated::KeyWord(pc::emulated::PcKey::Enter);
constexpr std::uint16_t LetterA = *pc::emulated::KeyWord(pc::emulated::PcKey::A);
constexpr std::uint16_t CursorUp = *pc::emulated::KeyWord(pc::emulated::PcKey::Up);
// A word no key gives to the old BIOS read (Alt+] is the enhanced read's alone), as a program
// can store it with function 05h: an extended key whose second code is 27.
constexpr std::uint16_t ExtendedEsc = 0x1B00;

// Pauses before the glow's first: the fade-in's.
constexpr std::uint64_t FadeInPauses = 21;
// The pause of glow frame `frame`.
constexpr std::uint64_t GlowPause(std::uint64_t frame) {
  return FadeInPauses + frame;
}

Outcome Run(const Start& start);

// Runs `steps` of the program on `machine`, traced, with the program's data freshly loaded, as a
// test harness around part of the program. Gives the exit status if the steps ended the process.
std::optional<std::uint8_t> RunSteps(pc::emulated::Machine& machine,
                                     const std::function<void()>& steps);

// Prepares `machine` as `start` describes, before the program runs, and traces it.
void Prepare(pc::emulated::Machine& machine, const Start& start);

// DAC writes in trace order: register, red, green, blue, as the four port writes made them.
struct DacWrite {
  std::uint8_t index, red, green, blue;
  friend bool operator==(const DacWrite&, const DacWrite&) = default;
};
// Writes grouped by the pauses that separate them: group k holds the writes after pause k.
std::vector<std::vector<DacWrite>> DacWritesBetweenPauses(const pc::emulated::Trace& trace);

}  // namespace scenario
