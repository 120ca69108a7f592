// Start-up of a .COM: DOS enters at 100h with CS = DS = ES = SS. A flat image holds no .bss, so it
// is cleared here; the stack is the program's own, with the high half of ESP clear as the
// compiled 32-bit addressing needs.
//
// The compiled code needs a 386, so the processor is tested first, in plain 8086 instructions (no
// operand-size prefix, which an 8086 would take for a jump), the assembler held to the 8086 there
// and in the refusal: FLAGS bits 12-15 cannot be cleared on an 8086 and cannot be set on a 286 in
// real mode; a 386 clears them all and sets 12-14. An older processor gets one line through DOS
// and status 1. DOS_COM_SEEN_AS names a processor whose FLAGS
// the test reads back in place of the real ones (8086 or 286), for the build that checks the
// refusal on a newer machine.

#if !defined(DOS_COM_SEEN_AS)
#define DOS_COM_FLAGS_READ ""
#elif DOS_COM_SEEN_AS == 8086
#define DOS_COM_FLAGS_READ "        orb $0xF0, %ah\n"
#elif DOS_COM_SEEN_AS == 286
#define DOS_COM_FLAGS_READ "        andb $0x0F, %ah\n"
#else
#error "DOS_COM_SEEN_AS is 8086 or 286"
#endif

asm("        .pushsection .text.start, \"ax\", @progbits\n"
    "        .code16\n"
    "        .arch i8086\n"
    "        .globl _start\n"
    "_start:\n"
    "        pushfw\n"
    "        pushfw\n"
    "        popw %ax\n"
    "        andb $0x0F, %ah\n"
    "        pushw %ax\n"
    "        popfw\n"
    "        pushfw\n"
    "        popw %ax\n" DOS_COM_FLAGS_READ
    "        testb $0x80, %ah\n"
    "        jnz too_old\n"
    "        orb $0xF0, %ah\n"
    "        pushw %ax\n"
    "        popfw\n"
    "        pushfw\n"
    "        popw %ax\n" DOS_COM_FLAGS_READ
    "        popfw\n"
    "        testb $0xF0, %ah\n"
    "        jz too_old\n"
    "        .arch i386\n"
    "        cld\n"
    "        movw $__bss_start, %di\n"
    "        movw $__bss_end, %cx\n"
    "        subw %di, %cx\n"
    "        xorb %al, %al\n"
    "        rep stosb\n"
    "        movl $__stack_top, %esp\n"
    "        calll dos_com_entry\n"
    // The entry never returns; should it, end the process all the same.
    "        movw $0x4CFF, %ax\n"
    "        int $0x21\n"
    "        .arch i8086\n"
    "too_old:\n"
    "        movw $too_old_line, %dx\n"
    "        movb $0x09, %ah\n"
    "        int $0x21\n"
    "        movw $0x4C01, %ax\n"
    "        int $0x21\n"
    "too_old_line:\n"
    "        .ascii \"INTRO needs a 386 or better.\\r\\n$\"\n"
    "        .arch i386\n"
    "        .code16gcc\n"
    "        .popsection\n");
