; As much of DOS as INTRO.COM asks for: int 20h, and int 21h functions 06h (console output, and
; input for DL = FFh), 09h (a line up to '$', which an old processor's refusal writes), 25h and
; 35h (interrupt vectors) and 4Ch (end with a status). Any other
; function fails as DOS fails an unknown one: carry set, AX = 1; in test mode it is recorded.

STANDARD_OUTPUT_PORT equ 0xE9         ; a debug console, where a machine has one

install_dos:
        push es
        cli
        xor ax, ax
        mov es, ax
        mov word [es:0x20 * 4], dos_end_program
        mov [es:0x20 * 4 + 2], cs
        mov word [es:0x21 * 4], dos_function
        mov [es:0x21 * 4 + 2], cs
        sti
        pop es
        ret

; The PSP: int 20h at 0, the first segment past memory at 2, an empty command tail.
build_psp:
        push es
        mov ax, PROGRAM_SEGMENT
        mov es, ax
        xor di, di
        xor ax, ax
        mov cx, 0x80
        rep stosw
        mov word [es:0], 0x20CD
        int 0x12                        ; kilobytes of conventional memory
        mov cl, 6
        shl ax, cl
        mov [es:2], ax
        mov byte [es:0x80], 0
        mov byte [es:0x81], 13
        pop es
        ret

dos_end_program:
        xor al, al
        jmp program_ended

dos_function:
        sti
        cmp ah, 0x06
        je .console
        cmp ah, 0x09
        je .string
        cmp ah, 0x25
        je .set_vector
        cmp ah, 0x35
        je .get_vector
        cmp ah, 0x4C
        je program_ended
        test_mode_hook record_unknown_function
        mov ax, 1
        push bp
        mov bp, sp
        or byte [bp + 6], 1             ; the caller's carry flag
        pop bp
        iret

.console:
        cmp dl, 0xFF
        je .input
        push ax
        mov al, dl
        out STANDARD_OUTPUT_PORT, al
        call print_character
        pop ax
        mov al, dl
        iret

.string:
        push si
        mov si, dx
        cld                             ; the caller's direction comes back with its flags
.next:
        lodsb
        cmp al, '$'
        je .written
        out STANDARD_OUTPUT_PORT, al
        call print_character
        jmp .next
.written:
        pop si
        iret                            ; AL = '$', as DOS leaves it

; A key if one waits (ZF clear, AL = its character), else ZF set and AL = 0.
.input:
        push bp
        mov bp, sp
        mov ah, 0x01
        int 0x16
        jz .no_key
        xor ah, ah
        int 0x16
        and byte [bp + 6], ~0x40
        pop bp
        iret
.no_key:
        xor al, al
        or byte [bp + 6], 0x40
        pop bp
        iret

.set_vector:
        push bx
        push es
        xor bx, bx
        mov es, bx
        mov bl, al
        shl bx, 1
        shl bx, 1
        cli
        mov [es:bx], dx
        mov [es:bx + 2], ds
        sti
        pop es
        pop bx
        iret

.get_vector:
        push ax
        xor bx, bx
        mov es, bx
        mov bl, al
        shl bx, 1
        shl bx, 1
        les bx, [es:bx]
        pop ax
        iret
