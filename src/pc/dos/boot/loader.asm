; The second stage of INTRO.IMG: loads INTRO.COM from the disk's FAT12 root directory, builds its
; program segment prefix, puts the DOS stand-in on interrupts 20h and 21h, and starts it as DOS
; starts a .COM. When the program ends, the status line, a key, and a reboot through int 19h.
; Assembled with -DTEST_MODE for the QEMU tests' images: under QEMU (its fw_cfg device present) a
; start record from it sets the start and types keys, and the state before and after the run goes
; to a debug port; see tests/pc/qemu/test_mode.asm.
        bits 16
        cpu 8086                        ; as the boot sector: it runs before the processor is known
        org 0

%include "layout.inc"

; A call into the test mode, in the tests' build only.
%macro test_mode_hook 1
%ifdef TEST_MODE
        call %1
%endif
%endmacro

STATUS_ATTRIBUTE equ 0x07               ; grey on black

start:
        cli
        xor ax, ax
        mov ss, ax
        mov sp, LOADER_STACK_TOP
        mov ax, cs
        mov ds, ax
        mov es, ax
        sti
        cld
        mov [boot_drive], dl

        call read_geometry
        call load_program
        jc .not_loaded
        call install_dos
        call build_psp
        test_mode_hook start_test_run   ; returns on a timer tick, with the tick count at zero
        jmp run_program

.not_loaded:
        mov si, no_program_message
        call print
        jmp wait_and_reboot

; Starts the program as DOS starts a .COM: CS = DS = ES = SS = its segment, SP = FFFEh over a
; zero word, entry at 100h. Never returns: the program ends through int 20h or int 21h 4Ch,
; which come back to program_ended.
run_program:
        cli
        mov ax, PROGRAM_SEGMENT
        mov ss, ax
        mov sp, 0xFFFE
        mov word [ss:0xFFFE], 0
        mov ds, ax
        mov es, ax
        push ax
        mov ax, 0x100
        push ax
        xor ax, ax
        xor bx, bx
        xor cx, cx
        xor dx, dx
        xor si, si
        xor di, di
        xor bp, bp
        sti
        retf

; Entered from the DOS stand-in with AL = the exit status, on any stack.
program_ended:
        cli
        xor bx, bx
        mov ss, bx
        mov sp, LOADER_STACK_TOP
        mov bx, cs
        mov ds, bx
        mov es, bx
        sti
        cld
        mov [exit_status], al
        test_mode_hook finish_test_run  ; the state the program left (held there for a dump)
        call show_status_line
        test_mode_hook status_line_shown ; ends QEMU; returns only where nothing ends it
wait_and_reboot:
.flush:                                 ; keys typed before the line was shown are not the answer
        mov ah, 0x01
        int 0x16
        jz .wait
        xor ah, ah
        int 0x16
        jmp .flush
.wait:
        xor ah, ah
        int 0x16
        int 0x19

; "exit status N, press a key to start again" at the start of a line of its own, cleared in one
; attribute whatever the cells held (the teletype keeps a cell's attribute), then a new line.
show_status_line:
        push es
        mov ax, BIOS_DATA
        mov es, ax
        mov bh, [es:ACTIVE_PAGE]
        mov ah, 0x03
        int 0x10
        test dl, dl
        jz .clear
        mov al, 13
        call print_character
        mov al, 10
        call print_character
.clear:                                 ; the rows the line takes: two where it is wider than one
        mov cx, [es:COLUMNS]
        cmp cx, status_line_longest
        jae .one_row
        shl cx, 1
.one_row:
        mov ax, 0x0920                  ; blanks, the cursor where it is
        mov bl, STATUS_ATTRIBUTE
        int 0x10
        pop es
        mov si, status_text
        call print
        mov al, [exit_status]
        call print_decimal
        mov si, press_key_text
        jmp print

; Writes the NUL-terminated text at DS:SI at the cursor, through the BIOS.
print:
        lodsb
        test al, al
        jz .done
        call print_character
        jmp print
.done:
        ret

; AL at the cursor of the active page, through the BIOS's teletype; keeps BX and ES.
print_character:
        push bx
        push es
        mov bx, BIOS_DATA
        mov es, bx
        mov bh, [es:ACTIVE_PAGE]
        mov bl, 0x07
        mov ah, 0x0E
        int 0x10
        pop es
        pop bx
        ret

; AL as 1 to 3 decimal digits.
print_decimal:
        xor ah, ah
        mov bl, 10
        xor cx, cx
.split:
        div bl
        push ax
        inc cx
        xor ah, ah
        test al, al
        jnz .split
.write:
        pop ax
        mov al, ah
        add al, '0'
        call print_character
        loop .write
        ret

%include "fat12.asm"
%include "dos_standin.asm"
%ifdef TEST_MODE
        cpu 386                         ; the test mode runs on QEMU alone
%include "test_mode.asm"
        cpu 8086
%endif

no_program_message: db "INTRO.IMG: no INTRO.COM on this disk, press a key to try again", 13, 10, 0
status_text:        db "exit status ", 0
press_key_text:     db ", press a key to start again", 13, 10, 0
status_line_longest equ (press_key_text - status_text - 1) + 3 + (status_line_end - press_key_text - 3)
status_line_end:

boot_drive:  db 0
exit_status: db 0

%if $ - $$ > (FIRST_TRACK_SECTORS - 1) * 512
%error "the second stage no longer fits on the first track, after the boot sector"
%endif
