#include "child_program.h"

#include "dos_helper.h"

// The hook on int 21h. Armed, at the first call that comes from another segment than ours (ours
// is the EXEC that started the child), it notes that segment and the tick count; with child_stop
// it also copies the segment and turns the call into function 4Ch, which ends the child there.
asm("        .pushsection .text.child_hook, \"ax\", @progbits\n"
    "        .code16\n"
    "        .globl child_hook\n"
    "child_hook:\n"
    "        cmpb $0, %cs:child_armed\n"
    "        jne 2f\n"
    "1:      ljmp *%cs:child_old_vector\n"
    "2:      pushw %bp\n"
    "        movw %sp, %bp\n"
    "        pushw %ax\n"
    "        movw 4(%bp), %ax\n"  // the caller's CS
    "        movw %cs, %bp\n"
    "        cmpw %ax, %bp\n"
    "        popw %ax\n"
    "        popw %bp\n"
    "        je 1b\n"
    "        movb $0, %cs:child_armed\n"
    "        pushw %bp\n"
    "        movw %sp, %bp\n"
    "        pushw %ds\n"
    "        pushw %es\n"
    "        pushw %si\n"
    "        pushw %di\n"
    "        pushw %cx\n"
    "        pushl %eax\n"
    "        movw 4(%bp), %ax\n"
    "        movw %ax, %cs:child_segment\n"
    "        movw $0x40, %ax\n"
    "        movw %ax, %ds\n"
    "        movl 0x6C, %eax\n"
    "        movl %eax, %cs:child_first_call_ticks\n"
    "        popl %eax\n"
    "        cmpb $0, %cs:child_stop\n"
    "        je 3f\n"
    "        movw 4(%bp), %ds\n"
    "        movw %cs:child_copy_segment, %es\n"
    "        xorw %si, %si\n"
    "        xorw %di, %di\n"
    "        movw $0x8000, %cx\n"
    "        cld\n"
    "        rep movsw\n"
    "        movw $0x4C00, %ax\n"
    "3:      popw %cx\n"
    "        popw %di\n"
    "        popw %si\n"
    "        popw %es\n"
    "        popw %ds\n"
    "        popw %bp\n"
    "        jmp 1b\n"
    // EXEC of the program named at EAX with the parameter block at EDX. DOS keeps no register
    // but CS:IP for certain, so the stack and the segments come back from our segment.
    "        .globl child_exec\n"
    "child_exec:\n"
    "        pushal\n"
    "        pushw %ds\n"
    "        pushw %es\n"
    "        movw %ss, %cs:exec_ss\n"
    "        movl %esp, %cs:exec_esp\n"
    "        movw %dx, %bx\n"
    "        movw %ax, %dx\n"
    "        movw $0x4B00, %ax\n"
    "        int $0x21\n"
    "        movw %cs:exec_ss, %ss\n"
    "        movl %cs:exec_esp, %esp\n"
    "        jc 4f\n"
    "        xorw %ax, %ax\n"
    "4:      movw %ax, %cs:exec_result\n"
    "        popw %es\n"
    "        popw %ds\n"
    "        popal\n"
    "        movzwl exec_result, %eax\n"
    "        retl\n"
    "        .code16gcc\n"
    "        .popsection\n"
    "        .pushsection .data.child_hook, \"aw\", @progbits\n"
    "        .balign 4\n"
    "        .globl child_old_vector, child_first_call_ticks, child_copy_segment\n"
    "        .globl child_armed, child_stop, child_segment\n"
    "child_old_vector:\n"
    "        .long 0\n"
    "child_first_call_ticks:\n"
    "        .long 0\n"
    "exec_esp:\n"
    "        .long 0\n"
    "exec_ss:\n"
    "        .word 0\n"
    "exec_result:\n"
    "        .word 0\n"
    "child_copy_segment:\n"
    "        .word 0\n"
    "child_segment:\n"
    "        .word 0\n"
    "child_armed:\n"
    "        .byte 0\n"
    "child_stop:\n"
    "        .byte 0\n"
    "        .popsection\n");

namespace helper {

namespace {
const char EmptyTail[2] = {0, '\r'};
}  // namespace

ChildParameters ParametersFromUs() {
  const std::uint16_t self = pc::dos::ProgramSegment();
  return {{0, Offset(EmptyTail), self, 0x5C, self, 0x6C, self}};
}

void HookDos() {
  pc::Registers r;
  r.ax = pc::Word(0x35, 0x21);
  pc::CallDos(r);
  child_old_vector = static_cast<std::uint32_t>(r.es) << 16 | r.bx;
  r = {};
  r.ax = pc::Word(0x25, 0x21);
  r.ds = pc::dos::ProgramSegment();
  r.dx = Offset(reinterpret_cast<const void*>(&child_hook));
  pc::CallDos(r);
}

void UnhookDos() {
  child_armed = 0;
  pc::Registers r;
  r.ax = pc::Word(0x25, 0x21);
  r.ds = static_cast<std::uint16_t>(child_old_vector >> 16);
  r.dx = static_cast<std::uint16_t>(child_old_vector);
  pc::CallDos(r);
}

}  // namespace helper
