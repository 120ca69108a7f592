// SNAPSHOT.COM <program> <file> <runs>: runs <program> <runs> times (1-1000), stopping it each
// time at its first DOS call, and writes to <file>: "SN1" 0, the BIOS timer ticks from the first
// start to the last stop (32 bits), the number of runs (16 bits), then offsets 100h-FFFFh of the
// program's segment as the last run's first DOS call found them. For a packed INTRO.COM that is
// the image its unpacker left at 100h, untouched by the program yet (its first DOS call saves a
// vector), and the ticks are the time the unpacking took.
#include <cstdint>

#include "dos_helper.h"

extern "C" {
// In the assembly below.
void snapshot_hook();
std::uint16_t snapshot_exec();  // 0, or DOS's error code
extern std::uint32_t snapshot_old_vector;
extern std::uint8_t snapshot_armed;
extern std::uint16_t snapshot_copy_segment;
extern std::uint32_t snapshot_stop_ticks;
extern char snapshot_program[];
extern std::uint16_t snapshot_parameters[7];
}

// The hook on interrupt 21h. Armed, at the first call that comes from another segment than ours
// (the program's: ours is the EXEC that started it), it notes the tick count, copies the
// program's segment and turns the call into function 4Ch, which ends the program there.
asm("        .pushsection .text.snapshot, \"ax\", @progbits\n"
    "        .code16\n"
    "        .globl snapshot_hook\n"
    "snapshot_hook:\n"
    "        cmpb $0, %cs:snapshot_armed\n"
    "        jne 2f\n"
    "1:      ljmp *%cs:snapshot_old_vector\n"
    "2:      pushw %bp\n"
    "        movw %sp, %bp\n"
    "        pushw %ax\n"
    "        movw 4(%bp), %ax\n"  // the caller's CS
    "        movw %cs, %bp\n"
    "        cmpw %ax, %bp\n"
    "        popw %ax\n"
    "        popw %bp\n"
    "        je 1b\n"
    "        movb $0, %cs:snapshot_armed\n"
    "        pushw %bp\n"
    "        movw %sp, %bp\n"
    "        pushw %ds\n"
    "        pushw %es\n"
    "        pushw %si\n"
    "        pushw %di\n"
    "        pushw %cx\n"
    "        movw $0x40, %ax\n"
    "        movw %ax, %ds\n"
    "        movl 0x6C, %eax\n"
    "        movl %eax, %cs:snapshot_stop_ticks\n"
    "        movw 4(%bp), %ds\n"
    "        movw %cs:snapshot_copy_segment, %es\n"
    "        xorw %si, %si\n"
    "        xorw %di, %di\n"
    "        movw $0x8000, %cx\n"
    "        cld\n"
    "        rep movsw\n"
    "        popw %cx\n"
    "        popw %di\n"
    "        popw %si\n"
    "        popw %es\n"
    "        popw %ds\n"
    "        popw %bp\n"
    "        movw $0x4C00, %ax\n"
    "        jmp 1b\n"
    // EXEC of snapshot_program with snapshot_parameters. DOS keeps no register but CS:IP for
    // certain, so the stack and the segments come back from our segment.
    "        .globl snapshot_exec\n"
    "snapshot_exec:\n"
    "        pushal\n"
    "        pushw %ds\n"
    "        pushw %es\n"
    "        movw %ss, %cs:exec_ss\n"
    "        movl %esp, %cs:exec_esp\n"
    "        movw $snapshot_program, %dx\n"
    "        movw $snapshot_parameters, %bx\n"
    "        movw $0x4B00, %ax\n"
    "        int $0x21\n"
    "        movw %cs:exec_ss, %ss\n"
    "        movl %cs:exec_esp, %esp\n"
    "        jc 3f\n"
    "        xorw %ax, %ax\n"
    "3:      movw %ax, %cs:exec_result\n"
    "        popw %es\n"
    "        popw %ds\n"
    "        popal\n"
    "        movzwl exec_result, %eax\n"
    "        retl\n"
    "        .code16gcc\n"
    "        .popsection\n"
    "        .pushsection .data.snapshot, \"aw\", @progbits\n"
    "        .balign 4\n"
    "        .globl snapshot_old_vector, snapshot_stop_ticks, snapshot_copy_segment\n"
    "        .globl snapshot_armed, snapshot_program, snapshot_parameters\n"
    "snapshot_old_vector:\n"
    "        .long 0\n"
    "snapshot_stop_ticks:\n"
    "        .long 0\n"
    "exec_esp:\n"
    "        .long 0\n"
    "exec_ss:\n"
    "        .word 0\n"
    "exec_result:\n"
    "        .word 0\n"
    "snapshot_copy_segment:\n"
    "        .word 0\n"
    "snapshot_parameters:\n"
    "        .skip 14\n"
    "snapshot_armed:\n"
    "        .byte 0\n"
    "snapshot_program:\n"
    "        .skip 128\n"
    "        .popsection\n");

namespace {

constexpr std::uint16_t SegmentParagraphs = 0x1000;  // 64 KB
constexpr std::uint16_t ImageStart = 0x100;
constexpr std::uint16_t ImageBytes = 0xFF00;

const char EmptyTail[2] = {0, '\r'};

std::uint32_t Ticks() {
  return static_cast<std::uint32_t>(helper::ReadWord(helper::BiosData, 0x6E)) << 16 |
         helper::ReadWord(helper::BiosData, 0x6C);
}

// DOS's answer in AX, or 0 after a carry.
std::uint16_t Dos(pc::Registers& r) {
  pc::CallDos(r);
  return (r.flags & 1) != 0 ? 0 : r.ax;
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
  char file[128];
  const int length = helper::TakeWord(at, snapshot_program);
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
  snapshot_copy_segment = Dos(r);
  if (snapshot_copy_segment == 0) helper::Exit(3);

  // No environment of its own, an empty command tail, our FCBs.
  snapshot_parameters[0] = 0;
  snapshot_parameters[1] = helper::Offset(EmptyTail);
  snapshot_parameters[2] = self;
  snapshot_parameters[3] = 0x5C;
  snapshot_parameters[4] = self;
  snapshot_parameters[5] = 0x6C;
  snapshot_parameters[6] = self;

  r = {};
  r.ax = pc::Word(0x35, 0x21);
  pc::CallDos(r);
  snapshot_old_vector = static_cast<std::uint32_t>(r.es) << 16 | r.bx;
  r = {};
  r.ax = pc::Word(0x25, 0x21);
  r.ds = self;
  r.dx = helper::Offset(reinterpret_cast<const void*>(&snapshot_hook));
  pc::CallDos(r);

  const std::uint32_t start = Ticks();
  bool stopped = true;
  for (std::uint16_t run = 0; run < runs && stopped; ++run) {
    snapshot_armed = 1;
    stopped = snapshot_exec() == 0 && snapshot_armed == 0;
  }
  snapshot_armed = 0;
  r = {};
  r.ax = pc::Word(0x25, 0x21);
  r.ds = static_cast<std::uint16_t>(snapshot_old_vector >> 16);
  r.dx = static_cast<std::uint16_t>(snapshot_old_vector);
  pc::CallDos(r);
  if (!stopped) helper::Exit(4);

  Written = {{'S', 'N', '1', 0}, snapshot_stop_ticks - start, runs};
  const std::uint16_t handle = helper::CreateFile(file);
  if (handle == 0) helper::Exit(5);
  const bool written = helper::WriteFrom(handle, self, helper::Offset(&Written), sizeof Written) &&
                       helper::WriteFrom(handle, snapshot_copy_segment, ImageStart, ImageBytes);
  helper::CloseFile(handle);
  helper::Exit(written ? 0 : 5);
}
