; The boot sector of INTRO.IMG: loads the second stage from the reserved sectors that follow it
; (track 0, head 0) to 0800:0000 and jumps there with DL = the boot drive. The geometry fields
; are left blank here: mformat fills them in when it writes this sector to the image.
        bits 16
        cpu 8086
        org 0x7C00

%include "layout.inc"

        jmp short start
        nop
bpb:    times 0x3E - ($ - $$) db 0       ; OEM name, BIOS parameter block, extended block

ReservedSectors equ bpb + 0x0E - 3

start:
        cli
        xor ax, ax
        mov ds, ax
        mov es, ax
        mov ss, ax
        mov sp, LOADER_STACK_TOP
        sti
        cld
        mov [drive], dl

        mov cx, [ReservedSectors]
        dec cx                          ; the sectors after this one
        jz failed
        cmp cx, FIRST_TRACK_SECTORS - 1 ; all on the first track
        ja failed
        mov bx, LOADER_SEGMENT
        mov es, bx
        xor bx, bx
        mov byte [sector], 2
.next:
        push cx
        mov di, 3                       ; tries; a floppy drive may need its motor spun up
.try:
        mov ax, 0x0201
        mov cl, [sector]
        xor ch, ch
        xor dh, dh
        mov dl, [drive]
        int 0x13
        jnc .read
        xor ah, ah
        int 0x13
        dec di
        jnz .try
        pop cx
        jmp failed
.read:
        mov ax, es
        add ax, 512 / 16
        mov es, ax
        inc byte [sector]
        pop cx
        loop .next

        mov dl, [drive]
        jmp LOADER_SEGMENT:0

failed:
        mov si, message
.print:
        lodsb
        test al, al
        jz .wait
        mov ah, 0x0E
        mov bx, 0x0007
        int 0x10
        jmp .print
.wait:
        xor ah, ah
        int 0x16
        int 0x19

message: db "INTRO.IMG: cannot read the disk, press a key to try again", 13, 10, 0
drive:  db 0
sector: db 0

        times 510 - ($ - $$) db 0
        dw 0xAA55
