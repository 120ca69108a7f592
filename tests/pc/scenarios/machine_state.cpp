#include "machine_state.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "state_record.h"

namespace scenarios {

namespace {

using namespace state_record;

constexpr std::uint16_t ColourText = 0xB800;

std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

}  // namespace

std::vector<std::uint8_t> MachineState::PageBytes() const {
  const std::size_t count = std::max<std::size_t>(4000, 2u * columns * rows);
  return {colourText.begin(), colourText.begin() + static_cast<std::ptrdiff_t>(count)};
}

MachineState ReadStateFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() != Bytes || !std::equal(std::begin(Magic), std::end(Magic), bytes.begin()) ||
      Word(bytes, LengthAt) != Bytes) {
    throw std::runtime_error(file.string() + ": not a state record");
  }
  auto bios = [&](std::size_t offset) { return bytes[BiosDataAt + offset]; };
  auto biosWord = [&](std::size_t offset) { return Word(bytes, BiosDataAt + offset); };

  MachineState s;
  s.mode = bios(0x49) & 0x7F;
  s.columns = bios(0x4A);
  s.rows = static_cast<std::uint8_t>(bios(0x84) + 1);
  s.cursorShape = Word(bytes, CursorAt);
  s.cursorRow = pc::HighByte(Word(bytes, CursorAt + 2));
  s.cursorColumn = pc::LowByte(Word(bytes, CursorAt + 2));
  s.breakVector = {Word(bytes, BreakVectorAt), Word(bytes, BreakVectorAt + 2)};
  for (std::size_t i = 0; i < 256; ++i) {
    s.dac[i] = {bytes[DacAt + 3 * i], bytes[DacAt + 3 * i + 1], bytes[DacAt + 3 * i + 2]};
  }
  s.colourText.assign(bytes.begin() + TextAt, bytes.begin() + TextAt + TextBytes);
  s.cursorStartRegister = bytes[CrtcAt];
  s.cursorEndRegister = bytes[CrtcAt + 1];

  const std::uint16_t start = biosWord(0x80);
  const std::uint16_t end = biosWord(0x82);
  const std::uint16_t tail = biosWord(0x1C);
  if (start < 0x1E || end > 0x100 || start >= end) {
    throw std::runtime_error(file.string() + ": keyboard buffer outside the BIOS data area");
  }
  for (std::uint16_t slot = biosWord(0x1A); slot != tail;) {
    s.queuedKeys.push_back(biosWord(slot));
    slot = static_cast<std::uint16_t>(slot + 2);
    if (slot == end) slot = start;
    if (s.queuedKeys.size() > 16) throw std::runtime_error(file.string() + ": broken key buffer");
  }
  return s;
}

MachineState StateOf(const pc::emulated::Machine& machine) {
  MachineState s;
  s.mode = machine.videoMode().number;
  s.columns = machine.textColumns();
  s.rows = machine.textRows();
  s.cursorRow = machine.cursorRow();
  s.cursorColumn = machine.cursorColumn();
  s.cursorShape = machine.cursorShape();
  s.cursorStartRegister = machine.cursorStartRegister();
  s.cursorEndRegister = machine.cursorEndRegister();
  s.breakVector = machine.InterruptVector(0x1B);
  s.dac = machine.dac().Registers();
  for (std::size_t i = 0; i < TextBytes; ++i) {
    s.colourText.push_back(machine.memory().Read(ColourText, static_cast<std::uint16_t>(i)));
  }
  s.queuedKeys = machine.QueuedKeys();
  return s;
}

}  // namespace scenarios

namespace pc::emulated {

std::ostream& operator<<(std::ostream& out, const DacColour& colour) {
  return out << '(' << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue}
             << ')';
}

}  // namespace pc::emulated
