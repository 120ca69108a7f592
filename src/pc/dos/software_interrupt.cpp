// One routine for every software interrupt the program makes: AX-DX, DS and ES loaded from
// pc::Registers, `int`, then AX-DX, ES and the flags stored back. The program's own segment
// registers and every other register are kept, since some BIOSes change BP, SI or DI.
#include "pc/dos/software_interrupt.h"

#include <cstddef>

static_assert(offsetof(pc::Registers, ax) == 0 && offsetof(pc::Registers, bx) == 2 &&
              offsetof(pc::Registers, cx) == 4 && offsetof(pc::Registers, dx) == 6 &&
              offsetof(pc::Registers, ds) == 8 && offsetof(pc::Registers, es) == 10 &&
              offsetof(pc::Registers, flags) == 12);

// In: EAX = the registers (an offset in DS), DL = 10h, 16h or 21h.
asm("        .pushsection .text.dos_software_interrupt, \"ax\", @progbits\n"
    "        .globl dos_software_interrupt\n"
    "dos_software_interrupt:\n"
    "        pushal\n"
    "        pushw %ds\n"
    "        pushw %es\n"
    "        movzbw %dl, %bp\n"
    "        movw %ax, %si\n"
    "        pushw %si\n"
    "        movw 10(%si), %es\n"
    "        movw 0(%si), %ax\n"
    "        movw 2(%si), %bx\n"
    "        movw 4(%si), %cx\n"
    "        movw 6(%si), %dx\n"
    "        movw 8(%si), %ds\n"
    "        cmpw $0x16, %bp\n"
    "        je 1f\n"
    "        ja 2f\n"
    "        int $0x10\n"
    "        jmp 3f\n"
    "1:      int $0x16\n"
    "        jmp 3f\n"
    "2:      int $0x21\n"
    // Stack: flags, the registers' offset, the program's ES and DS, then the PUSHAL frame.
    "3:      pushfw\n"
    "        movw %sp, %bp\n"
    "        movw 6(%bp), %ds\n"
    "        movw 2(%bp), %si\n"
    "        movw %ax, 0(%si)\n"
    "        movw %bx, 2(%si)\n"
    "        movw %cx, 4(%si)\n"
    "        movw %dx, 6(%si)\n"
    "        movw %es, 10(%si)\n"
    "        popw 12(%si)\n"
    "        popw %si\n"
    "        popw %es\n"
    "        popw %ds\n"
    "        popal\n"
    "        retl\n"
    "        .popsection\n");
