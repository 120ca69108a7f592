// The first megabyte of the PC's address space, reached by segment and offset as in real mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::emulated {

class Memory {
 public:
  static constexpr std::size_t Size = 1 << 20;

  Memory() : bytes_(Size, 0) {}

  static std::size_t Linear(std::uint16_t segment, std::uint16_t offset) {
    return (static_cast<std::size_t>(segment) * 16 + offset) % Size;
  }

  std::uint8_t Read(std::uint16_t segment, std::uint16_t offset) const {
    return bytes_[Linear(segment, offset)];
  }
  void Write(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    bytes_[Linear(segment, offset)] = value;
  }
  std::uint16_t ReadWord(std::uint16_t segment, std::uint16_t offset) const {
    return static_cast<std::uint16_t>(Read(segment, offset) |
                                      Read(segment, static_cast<std::uint16_t>(offset + 1)) << 8);
  }
  void WriteWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
    Write(segment, offset, static_cast<std::uint8_t>(value));
    Write(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Where the BIOS keeps what it knows, at segment 0040h.
namespace bios_data {
constexpr std::uint16_t Segment = 0x0040;
constexpr std::uint16_t KeyboardHead = 0x1A;
constexpr std::uint16_t KeyboardTail = 0x1C;
constexpr std::uint16_t KeyboardBufferStart = 0x1E;
constexpr std::uint16_t KeyboardBufferEnd = 0x3E;  // one past the last slot
constexpr std::uint16_t VideoMode = 0x49;
constexpr std::uint16_t Columns = 0x4A;
constexpr std::uint16_t PageBytes = 0x4C;
constexpr std::uint16_t PageOffset = 0x4E;
constexpr std::uint16_t CursorPositions = 0x50;  // eight pages: column, row
constexpr std::uint16_t CursorShape = 0x60;      // end line, then start line
constexpr std::uint16_t ActivePage = 0x62;
constexpr std::uint16_t CrtcPort = 0x63;
constexpr std::uint16_t ModeControl = 0x65;  // bit 5: attribute bit 7 blinks
constexpr std::uint16_t BreakFlag = 0x71;    // bit 7 set by Ctrl-Break
constexpr std::uint16_t KeyboardBufferStartPointer = 0x80;
constexpr std::uint16_t KeyboardBufferEndPointer = 0x82;
constexpr std::uint16_t RowsMinusOne = 0x84;
constexpr std::uint16_t CharacterHeight = 0x85;
}  // namespace bios_data

}  // namespace pc::emulated
