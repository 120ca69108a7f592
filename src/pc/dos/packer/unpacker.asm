; The packed INTRO.COM: this unpacker, then the packed program image, which pack_com writes as the
; include file packed.inc. DOS enters at 100h with CS = DS = ES = SS and the whole 64 KB segment
; ours. The unpacker moves itself and the packed bytes to the top of the segment, unpacks the image
; to 100h, where the plain build lays it out, puts the stack back as DOS left it (SP = FFFEh over a
; zero word) and jumps to 100h. Only 8086 instructions, so that on any processor the program's own
; test of the processor, at 100h, is what decides.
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

body_size       equ     body_end - body
top             equ     (10000h - body_size) & 0FFFEh
%define at_top(label) ((label) - body + top)

        cld
        mov     sp, top                 ; below the moved bytes, so an interrupt spares them
        mov     si, body
        mov     di, top
        mov     cx, body_size
        rep movsb
        jmp     top

; From here on the code runs at the top of the segment: jumps between its labels are relative,
; and its data are reached through at_top.
body:
        mov     si, at_top(packed)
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
        mov     sp, ax
        push    ax
        jmp     100h - top + body       ; 100h, from the top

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

%if 100h + (body_end - $$) > top
%error "the packed program would overwrite itself as it moves"
%endif
%if 100h + plain_size + 256 > top
%error "the unpacked image would reach the moved unpacker and its stack"
%endif
