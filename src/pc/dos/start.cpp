// Start-up of a .COM: DOS enters at 100h with CS = DS = ES = SS. A flat image holds no .bss, so it
// is cleared here; the stack is the program's own, with the high half of ESP clear as the
// compiled 32-bit addressing needs.

asm("        .pushsection .text.start, \"ax\", @progbits\n"
    "        .globl _start\n"
    "_start:\n"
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
    "        .popsection\n");
