// What the DOSBox test helpers share: the command tail and its words, the BIOS data area, a port
// read, files.
#pragma once

#include <cstdint>

#include "pc/dos/software_interrupt.h"
#include "pc/pc.h"

namespace helper {

constexpr std::uint16_t BiosData = 0x0040;
constexpr std::uint16_t KeyboardHead = 0x1A;
constexpr std::uint16_t KeyboardTail = 0x1C;
// The words that hold the bounds of the keyboard's buffer.
constexpr std::uint16_t KeyboardBufferStartPointer = 0x80;
constexpr std::uint16_t KeyboardBufferEndPointer = 0x82;
constexpr std::uint16_t BreakFlag = 0x71;

inline std::uint16_t ReadWord(std::uint16_t segment, std::uint16_t offset) {
  return pc::Word(pc::ReadMemory(segment, static_cast<std::uint16_t>(offset + 1)),
                  pc::ReadMemory(segment, offset));
}

inline void WriteWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  pc::WriteMemory(segment, offset, pc::LowByte(value));
  pc::WriteMemory(segment, static_cast<std::uint16_t>(offset + 1), pc::HighByte(value));
}

inline std::uint8_t ReadPort(std::uint16_t port) {
  std::uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

// The command tail from the PSP, NUL-terminated, without the leading blanks.
struct CommandTail {
  char text[128];
};

inline CommandTail ReadCommandTail() {
  CommandTail tail{};
  const std::uint16_t psp = pc::dos::ProgramSegment();
  std::uint8_t length = pc::ReadMemory(psp, 0x80);
  if (length > 126) length = 126;
  std::uint8_t first = 0;
  while (first < length && pc::ReadMemory(psp, static_cast<std::uint16_t>(0x81 + first)) == ' ') {
    ++first;
  }
  for (std::uint8_t i = first; i < length; ++i) {
    tail.text[i - first] =
        static_cast<char>(pc::ReadMemory(psp, static_cast<std::uint16_t>(0x81 + i)));
  }
  return tail;
}

inline std::uint16_t Offset(const void* pointer) {
  return static_cast<std::uint16_t>(reinterpret_cast<__UINTPTR_TYPE__>(pointer));
}

// DOS's answer in AX, or 0 after a carry.
inline std::uint16_t Dos(pc::Registers& r) {
  pc::CallDos(r);
  return (r.flags & 1) != 0 ? 0 : r.ax;
}

[[noreturn]] inline void Exit(std::uint8_t status) {
  pc::Registers r;
  r.ax = pc::Word(0x4C, status);
  pc::CallDos(r);
  __builtin_unreachable();
}

// Copies the word at `at` (up to a blank or the end) to `out`, NUL-terminated, and moves `at`
// past it and the blanks after it. Returns the word's length.
inline int TakeWord(const char*& at, char* out) {
  int length = 0;
  for (; *at != 0 && *at != ' '; ++at) out[length++] = *at;
  out[length] = 0;
  while (*at == ' ') ++at;
  return length;
}

// Creates `name` for writing: its handle, or 0 if DOS refused.
inline std::uint16_t CreateFile(const char* name) {
  pc::Registers r;
  r.ax = pc::Word(0x3C, 0);
  r.cx = 0;
  r.ds = pc::dos::ProgramSegment();
  r.dx = Offset(name);
  pc::CallDos(r);
  return (r.flags & 1) != 0 ? 0 : r.ax;
}

// Writes `count` bytes from segment:offset; false unless DOS wrote them all.
inline bool WriteFrom(std::uint16_t handle, std::uint16_t segment, std::uint16_t offset,
                      std::uint16_t count) {
  pc::Registers r;
  r.ax = pc::Word(0x40, 0);
  r.bx = handle;
  r.cx = count;
  r.ds = segment;
  r.dx = offset;
  pc::CallDos(r);
  return (r.flags & 1) == 0 && r.ax == count;
}

// Opens `name` for reading: its handle, or 0 if DOS refused.
inline std::uint16_t OpenFile(const char* name) {
  pc::Registers r;
  r.ax = pc::Word(0x3D, 0);
  r.ds = pc::dos::ProgramSegment();
  r.dx = Offset(name);
  pc::CallDos(r);
  return (r.flags & 1) != 0 ? 0 : r.ax;
}

// Reads up to `count` bytes to `data`: how many came, or -1 if DOS refused.
inline int ReadInto(std::uint16_t handle, void* data, std::uint16_t count) {
  pc::Registers r;
  r.ax = pc::Word(0x3F, 0);
  r.bx = handle;
  r.cx = count;
  r.ds = pc::dos::ProgramSegment();
  r.dx = Offset(data);
  pc::CallDos(r);
  return (r.flags & 1) != 0 ? -1 : r.ax;
}

inline void CloseFile(std::uint16_t handle) {
  pc::Registers r;
  r.ax = pc::Word(0x3E, 0);
  r.bx = handle;
  pc::CallDos(r);
}

// Creates `name` and writes `count` bytes to it; false if DOS refused either.
inline bool WriteFile(const char* name, const void* data, std::uint16_t count) {
  const std::uint16_t handle = CreateFile(name);
  if (handle == 0) return false;
  const bool written = WriteFrom(handle, pc::dos::ProgramSegment(), Offset(data), count);
  CloseFile(handle);
  return written;
}

}  // namespace helper
