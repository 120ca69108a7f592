// HOLE.COM <paragraphs> <program> <file>: runs <program> in a block of exactly <paragraphs>
// (decimal) below a block of ours, as a parent that holds memory on both sides of a hole would,
// and writes to <file> what that left (hole_record.h). Its exit status is the program's.
//
// The memory after the hole is filled with a pattern up to where the program's segment ends
// (64 KB from its PSP), the farthest its offsets reach; afterwards each of those bytes, the next
// block's memory control block among them, is compared. A small free block below the hole takes
// the copy of the environment that EXEC makes first, so that the program gets the hole itself.
#include <cstdint>

#include "child_program.h"
#include "dos_helper.h"
#include "hole_record.h"

extern "C" char __stack_top[];  // the end of the program in memory, from the linker script

namespace {

constexpr std::uint16_t EnvironmentParagraphs = 64;  // DOS's copy of our environment goes here
constexpr std::uint16_t SegmentParagraphs = 0x1000;
constexpr std::uint16_t ChainSteps = 1000;  // more blocks than conventional memory can hold
constexpr int MaxTaken = 32;                // free blocks below ours, taken while the child runs

helper::HoleRecord Record;

std::uint16_t Allocate(std::uint16_t paragraphs) {
  pc::Registers r;
  r.ax = pc::Word(0x48, 0);
  r.bx = paragraphs;
  return helper::Dos(r);
}

// The largest block DOS could give now, in paragraphs.
std::uint16_t LargestFree() {
  pc::Registers r;
  r.ax = pc::Word(0x48, 0);
  r.bx = 0xFFFF;
  pc::CallDos(r);
  return r.bx;
}

bool Resize(std::uint16_t segment, std::uint16_t paragraphs) {
  pc::Registers r;
  r.ax = pc::Word(0x4A, 0);
  r.bx = paragraphs;
  r.es = segment;
  pc::CallDos(r);
  return (r.flags & 1) == 0;
}

void Free(std::uint16_t segment) {
  pc::Registers r;
  r.ax = pc::Word(0x49, 0);
  r.es = segment;
  pc::CallDos(r);
}

std::uint8_t Pattern(std::uint16_t paragraph, std::uint8_t offset) {
  return static_cast<std::uint8_t>(paragraph * 7 + offset * 31 + 0x5A);
}

// The memory control blocks from DOS's first: each an 'M' but the last, a 'Z', and the one at
// `expected` among them.
bool ChainIntact(std::uint16_t expected) {
  pc::Registers r;
  r.ax = pc::Word(0x52, 0);
  pc::CallDos(r);
  std::uint16_t block = helper::ReadWord(r.es, static_cast<std::uint16_t>(r.bx - 2));
  bool seen = false;
  for (std::uint16_t step = 0; step < ChainSteps; ++step) {
    const std::uint8_t type = pc::ReadMemory(block, 0);
    if (type != 'M' && type != 'Z') return false;
    seen = seen || block == expected;
    if (type == 'Z') return seen;
    block = static_cast<std::uint16_t>(block + helper::ReadWord(block, 3) + 1);
  }
  return false;
}

[[noreturn]] void Fail(std::uint8_t status) {
  helper::Exit(status);
}

}  // namespace

extern "C" [[noreturn]] void HoleMain() {
  const helper::CommandTail tail = helper::ReadCommandTail();
  const char* at = tail.text;
  std::uint16_t paragraphs = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    paragraphs = static_cast<std::uint16_t>(paragraphs * 10 + *at - '0');
  }
  while (*at == ' ') ++at;
  char program[128];
  char file[128];
  const int programLength = helper::TakeWord(at, program);
  const int fileLength = helper::TakeWord(at, file);
  if (paragraphs == 0 || paragraphs >= SegmentParagraphs || programLength == 0 || fileLength == 0) {
    Fail(200);
  }

  // Our block down to this program, then every free block taken, so that the one after ours is
  // carved, in order, into the room for the environment, one paragraph between it and the hole,
  // the hole, and everything else.
  const std::uint16_t self = pc::dos::ProgramSegment();
  const auto ours = static_cast<std::uint16_t>((helper::Offset(__stack_top) + 15) / 16);
  if (!Resize(self, ours)) Fail(201);
  std::uint16_t taken[MaxTaken];
  int takenCount = 0;
  std::uint16_t environment = 0;
  while (LargestFree() != 0) {
    if (takenCount == MaxTaken) Fail(202);
    const std::uint16_t block = Allocate(LargestFree());
    if (block == static_cast<std::uint16_t>(self + ours + 1)) {
      environment = block;
    } else {
      taken[takenCount++] = block;
    }
  }
  if (environment == 0 || !Resize(environment, EnvironmentParagraphs)) Fail(202);
  const std::uint16_t between = Allocate(1);
  const std::uint16_t hole = Allocate(paragraphs);
  const std::uint16_t after = Allocate(LargestFree());
  const auto end = static_cast<std::uint16_t>(hole + SegmentParagraphs);  // of the hole's segment
  if (between != environment + EnvironmentParagraphs + 1 || hole != between + 2 ||
      after != hole + paragraphs + 1 ||
      after + helper::ReadWord(static_cast<std::uint16_t>(after - 1), 3) < end) {
    Fail(203);
  }
  Free(environment);
  Free(hole);

  std::uint8_t nextBlock[16];
  const auto nextControlBlock = static_cast<std::uint16_t>(after - 1);
  for (std::uint8_t i = 0; i < 16; ++i) nextBlock[i] = pc::ReadMemory(nextControlBlock, i);
  for (std::uint16_t p = after; p != end; ++p) {
    for (std::uint8_t i = 0; i < 16; ++i) pc::WriteMemory(p, i, Pattern(p, i));
  }

  const helper::ChildParameters parameters = helper::ParametersFromUs();
  helper::HookDos();
  child_stop = 0;
  child_armed = 1;
  Record.execError = child_exec(program, parameters.words);
  helper::UnhookDos();
  pc::Registers r;
  r.ax = pc::Word(0x4D, 0);
  pc::CallDos(r);
  Record.childStatus = r.ax;

  auto changed = [&](std::uint16_t p, std::uint8_t i, std::uint8_t was) {
    const std::uint8_t now = pc::ReadMemory(p, i);
    if (now == was) return;
    if (Record.changedBytes < helper::ChangesKept) {
      Record.changedAt[Record.changedBytes] = static_cast<std::uint16_t>((p - hole) * 16 + i);
      Record.changedTo[Record.changedBytes] = now;
    }
    if (Record.changedBytes != 0xFFFF) ++Record.changedBytes;
  };
  for (std::uint8_t i = 0; i < 16; ++i) changed(nextControlBlock, i, nextBlock[i]);
  for (std::uint16_t p = after; p != end; ++p) {
    for (std::uint8_t i = 0; i < 16; ++i) changed(p, i, Pattern(p, i));
  }
  Record.chainIntact = ChainIntact(nextControlBlock) ? 1 : 0;
  // Allocating walks the chain too, and fails where DOS finds it broken.
  const std::uint16_t again = Allocate(paragraphs);
  if (again == 0) {
    Record.chainIntact = 0;
  } else {
    Free(again);
  }
  Free(after);
  Free(between);
  for (int i = 0; i < takenCount; ++i) Free(taken[i]);

  Record.magic[0] = 'H';
  Record.magic[1] = 'L';
  Record.magic[2] = '1';
  Record.hole = hole;
  Record.paragraphs = paragraphs;
  Record.child = child_segment;
  if (!helper::WriteFile(file, &Record, sizeof Record)) Fail(204);
  helper::Exit(pc::LowByte(Record.childStatus));
}
