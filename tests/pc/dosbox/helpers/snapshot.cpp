// SNAPSHOT.COM <program> <file> <runs>: runs <program> <runs> times (1-1000), stopping it each
// time at its first DOS call, and writes to <file>: "SN1" 0, the BIOS timer ticks from the first
// start to the last stop (32 bits), the number of runs (16 bits), then offsets 100h-FFFFh of the
// program's segment as the last run's first DOS call found them. For a packed INTRO.COM that is
// the image its unpacker left at 100h, untouched by the program yet (its first DOS call saves a
// vector), and the ticks are the time the unpacking took.
#include <cstdint>

#include "child_program.h"
#include "dos_helper.h"

namespace {

constexpr std::uint16_t SegmentParagraphs = 0x1000;  // 64 KB
constexpr std::uint16_t ImageStart = 0x100;
constexpr std::uint16_t ImageBytes = 0xFF00;

std::uint32_t Ticks() {
  return static_cast<std::uint32_t>(helper::ReadWord(helper::BiosData, 0x6E)) << 16 |
         helper::ReadWord(helper::BiosData, 0x6C);
}

struct [[gnu::packed]] Header {
  char magic[4];
  std::uint32_t ticks;
  std::uint16_t runs;
};

Header Written;

}  // namespace

extern "C" [[noreturn]] void SnapshotMain() {
  const helper::CommandTail tail = helper::ReadCommandTail();
  const std::uint16_t self = pc::dos::ProgramSegment();
  // Arguments: the program, the file, the number of runs.
  const char* at = tail.text;
  char program[128];
  char file[128];
  const int length = helper::TakeWord(at, program);
  const int fileLength = helper::TakeWord(at, file);
  std::uint16_t runs = 0;
  for (; *at >= '0' && *at <= '9'; ++at) runs = static_cast<std::uint16_t>(runs * 10 + *at - '0');
  if (length == 0 || fileLength == 0 || runs == 0 || runs > 1000) helper::Exit(2);

  // Room for the program: this one keeps its own 64 KB, and 64 KB more for the copy.
  pc::Registers r;
  r.ax = pc::Word(0x4A, 0);
  r.bx = SegmentParagraphs;
  r.es = self;
  pc::CallDos(r);
  if ((r.flags & 1) != 0) helper::Exit(3);
  r = {};
  r.ax = pc::Word(0x48, 0);
  r.bx = SegmentParagraphs;
  child_copy_segment = helper::Dos(r);
  if (child_copy_segment == 0) helper::Exit(3);

  const helper::ChildParameters parameters = helper::ParametersFromUs();
  helper::HookDos();
  child_stop = 1;
  const std::uint32_t start = Ticks();
  bool stopped = true;
  for (std::uint16_t run = 0; run < runs && stopped; ++run) {
    child_armed = 1;
    stopped = child_exec(program, parameters.words) == 0 && child_armed == 0;
  }
  helper::UnhookDos();
  if (!stopped) helper::Exit(4);

  Written = {{'S', 'N', '1', 0}, child_first_call_ticks - start, runs};
  const std::uint16_t handle = helper::CreateFile(file);
  if (handle == 0) helper::Exit(5);
  const bool written = helper::WriteFrom(handle, self, helper::Offset(&Written), sizeof Written) &&
                       helper::WriteFrom(handle, child_copy_segment, ImageStart, ImageBytes);
  helper::CloseFile(handle);
  helper::Exit(written ? 0 : 5);
}
