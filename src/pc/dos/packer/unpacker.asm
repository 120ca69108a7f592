; The packed INTRO.COM: this unpacker, then the packed program image, which pack_com writes as the
; include file packed.inc; memory.inc gives the bytes of its segment the plain program uses (its
; stack top, or 0 where that is no more than the image). DOS enters at 100h with CS = DS = ES = SS
; and gives the program one block of memory, whose end it writes at PSP:0002h; a block may be
; smaller than the 64 KB segment, and DOS may then have left SP past it. So the stack goes to the
; block's end first. The unpacker then moves itself and the packed bytes to the end of the block,
; unpacks the image to 100h, where the plain build lays it out, sets the stack as DOS sets it for
; a .COM in that block (at its end, at most FFFEh, over a zero word) and jumps to 100h. Where the
; block is too small for that, it says how much it needs and ends with status 8, DOS's "not enough
; memory". It writes nothing outside the block. Only 8086 instructions, so that on any processor
; the program's own test of the processor, at 100h, is what decides.
;
; The packed stream. Bits are taken from a byte of the stream, the highest first; when its eight
; are used, the next bit takes the next byte of the stream, at that point. Whole bytes (literals,
; the low byte of an offset) are taken from the stream where they come.
;
;   the first byte of the image, as it is; then, until the end mark, one of:
;   0, byte                    a literal
;   1, gamma(H + 1), low, gamma(L - 1)
;                              a match after a match: L >= 2 bytes from H * 256 + low + 1 back
;   1, gamma(H + 2), low, gamma(L - 1)
;                              the same after a literal
;   1, gamma(1), gamma(L)      after a literal only: L >= 1 bytes from the last match's offset
;   1, gamma(256 or 257), FFh  the end mark: offset 65536
;
; gamma(v), v >= 1: for each bit of v below its highest, a 1 and then that bit; then a 0. A match
; copies one byte at a time, so it may overlap what it writes.

        cpu     8086
        org     100h

%include "memory.inc"

stack_room      equ     256             ; for the unpacker's calls and the interrupts that come
body_size       equ     body_end - body
; The block's end E puts the moved body at (E - body_size) rounded down to a word: the image
; must end a stack below it, the moved body above the one it was moved from, the program's own
; stack within E.
unpack_need     equ     100h + plain_size + stack_room + body_size + 1
move_need       equ     100h + (body_end - $$) + body_size + 1
larger_need     equ     (unpack_need > move_need) * unpack_need + (unpack_need <= move_need) * move_need
need            equ     (memory_size > larger_need) * memory_size + (memory_size <= larger_need) * larger_need
need_paragraphs equ     (need + 15) / 16
need_kb         equ     (need + 1023) / 1024

        cli                             ; DOS's stack may lie past the block: none till ours
        mov     ax, [2]                 ; the first paragraph past the block
        mov     bx, cs
        sub     ax, bx
        cmp     ax, 1000h
        jb      .within
        mov     ax, 1000h               ; the whole segment: its end, shifted, is 0
.within:
        mov     dx, ax
        mov     cl, 4
        shl     dx, cl                  ; DX: the block's end in the segment, kept to the end
        mov     sp, dx
        sti
        cmp     ax, need_paragraphs
        jb      too_small
        mov     ax, dx
        sub     ax, body_size
        and     al, 0FEh
        cld
        mov     sp, ax                  ; below the moved bytes, so an interrupt spares them
        mov     si, body
        mov     di, ax
        mov     cx, body_size
        rep movsb
        jmp     ax                      ; AX: where the body now starts

too_small:
        mov     dx, too_small_line
        mov     ah, 09h
        int     21h
        mov     ax, 4C08h
        int     21h

too_small_line:
        db      "INTRO needs "
%if need_kb >= 10
        db      '0' + need_kb / 10
%endif
        db      '0' + need_kb % 10, " KB of free memory.", 13, 10, "$"

; From here on the code runs where it was moved: jumps between its labels are relative, and the
; packed bytes are found from AX, the body's start.
body:
        add     ax, packed - body
        xchg    si, ax
        mov     di, 100h
        mov     bl, 80h                 ; no bits left: the next one takes a byte
literal:
        movsb
        call    next_bit
        jnc     literal
        call    gamma
        loop    new_offset              ; gamma 1 after a literal: the last offset again
        call    gamma
copy:
        push    si
        mov     si, di
        sub     si, bp
        rep movsb
        pop     si
        call    next_bit
        jnc     literal
        call    gamma
new_offset:
        dec     cx                      ; H (after a literal the loop took one already)
        mov     ah, cl
        lodsb
        inc     ax
        jz      unpacked
        xchg    bp, ax                  ; BP: the offset of the last match
        call    gamma
        inc     cx
        jmp     copy
unpacked:                               ; AX = 0
        mov     sp, dx
        push    ax
        mov     bx, 100h
        jmp     bx

; CF = the next bit of the stream. BL holds the bits still to come followed by a single 1.
next_bit:
        add     bl, bl
        jnz     .done
        mov     bl, [si]
        inc     si
        adc     bl, bl                  ; CF was the marker bit: it goes in below
.done:
        ret

; CX = a gamma-coded number.
gamma:
        mov     cx, 1
.more:
        call    next_bit
        jnc     .done
        call    next_bit
        adc     cx, cx
        jmp     .more
.done:
        ret

%include "packed.inc"
body_end:

%if need > 10000h
%error "the packed program and its unpacker do not fit in one 64 KB segment"
%endif
