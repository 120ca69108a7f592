; The loader's test mode, on QEMU only, in the QEMU tests' images (the loader assembled with
; -DTEST_MODE, this folder and records.inc on its include path): QEMU's fw_cfg device answers
; "QEMU" at port 510h/511h, where nothing answers on other machines. Its file START_FW_CFG_NAME
; holds a scenario's start record (tests/pc/scenarios/start_record.h): the entries of the DOSBox
; tests' SETUP.COM, and two of the test mode's own: the tick at which the run is given up
; (default 1000), and the tick at which the machine stops for a screen dump (or the program's
; end, if that comes first). Keys are typed through the keyboard controller (command D2h, as if
; from the keyboard), so the BIOS's own int 09h handles them.
; Records go to the debug port at EAh:
;   a state record (state_record.h), before and after the program, and once the status line is
;   shown;
;   "ES1" status (the end); "BF1" AH (an int 21h function the stand-in lacks); "TL1" 0 (the tick
;   limit passed); "FZ1" 0 (stopped for a screen dump, after a state record of that moment);
;   "SE1" 0 (a bad start record).
; At the end QEMU is left through its isa-debug-exit device at F4h.
;
; On a machine without fw_cfg (Bochs), the start record may stand in the first sector of the
; second floppy drive, after SECOND_FLOPPY_SIGNATURE; the records then go out of the first serial
; port (8 bits, no parity, 115200 baud), and the end is Bochs's shutdown port, 8900h.

%include "records.inc"

%if STATE_BIOS_DATA_AT != STATE_LENGTH_AT + 2 || STATE_CURSOR_AT != STATE_BIOS_DATA_AT + STATE_BIOS_DATA_BYTES || STATE_MODE_AT != STATE_CURSOR_AT + 4 || STATE_BREAK_VECTOR_AT != STATE_MODE_AT + 4 || STATE_DAC_AT != STATE_BREAK_VECTOR_AT + 4 || STATE_TEXT_AT != STATE_DAC_AT + STATE_DAC_BYTES || STATE_CRTC_AT != STATE_TEXT_AT + STATE_TEXT_BYTES || STATE_BYTES != STATE_CRTC_AT + 2
%error "write_state_record writes the state in another order than state_record.h lays it out"
%endif

RECORD_PORT    equ 0xEA
EXIT_PORT      equ 0xF4
FW_CFG_SELECT  equ 0x510
FW_CFG_DATA    equ 0x511
FW_CFG_FILES   equ 0x19
SERIAL_BASE    equ 0x3F8
SHUTDOWN_PORT  equ 0x8900
KBC_DATA       equ 0x60
KBC_STATUS     equ 0x64
MAX_DELIVERIES equ 16

; With a start record, the start and the BEFORE record; returns on a timer tick with the tick count zeroed.
start_test_run:
        call detect_test_mode
        cmp byte [test_mode], 0
        jne prepare_test_run
        ret

detect_test_mode:
        mov dx, FW_CFG_SELECT
        xor ax, ax
        out dx, ax
        inc dx
        mov si, qemu_signature
        mov cx, 4
.compare:
        in al, dx
        cmp al, [si]
        jne .absent
        inc si
        loop .compare
        call read_start_record
        ret
.absent:
        jmp read_start_from_second_floppy

; The start record from the second floppy's first sector, if the sector holds one: test mode on,
; its records on the serial port.
read_start_from_second_floppy:
        push es
        push ds
        pop es
        mov ax, 0x0201
        mov cx, 0x0001
        mov dx, 0x0001
        mov bx, floppy_sector
        int 0x13
        jc .none
        mov si, floppy_sector
        mov di, second_floppy_signature
        mov cx, second_floppy_signature_end - second_floppy_signature
        repe cmpsb
        jne .none
        mov di, start_entries
        mov cx, START_MAX_ENTRIES * START_ENTRY_BYTES
        rep movsb
        mov byte [test_mode], 1
        mov byte [on_serial], 1
        mov dx, SERIAL_BASE + 3
        mov al, 0x80                    ; the divisor's latch
        out dx, al
        mov dx, SERIAL_BASE
        mov al, 1
        out dx, al
        inc dx
        xor al, al
        out dx, al
        mov dx, SERIAL_BASE + 3
        mov al, 0x03                    ; 8 bits, no parity, one stop bit
        out dx, al
.none:
        pop es
        ret

; The start record into `start_entries` (an End entry after it in any case) and test mode on;
; nothing if there is none (an ordinary QEMU run).
read_start_record:
        mov dx, FW_CFG_SELECT
        mov ax, FW_CFG_FILES
        out dx, ax
        inc dx
        call read_big_endian_word       ; the count is 32 bits; no machine has 65536 files
        call read_big_endian_word
        mov cx, ax
        jcxz .done
.entry:
        call read_big_endian_word       ; size
        call read_big_endian_word
        mov bx, ax
        call read_big_endian_word       ; selector
        mov bp, ax
        call read_big_endian_word       ; reserved
        mov si, start_file_name
        mov di, 56
        mov ah, 1                       ; still matching
.name:
        in al, dx
        cmp al, [si]
        je .same
        mov ah, 0
.same:
        test al, al                     ; past the name: the rest of the field is zeros
        jz .next_byte
        inc si
.next_byte:
        dec di
        jnz .name
        test ah, ah
        jnz .found
        loop .entry
        jmp .done
.found:
        mov dx, FW_CFG_SELECT
        mov ax, bp
        out dx, ax
        inc dx
        cmp bx, START_MAX_ENTRIES * START_ENTRY_BYTES
        jbe .size
        mov bx, START_MAX_ENTRIES * START_ENTRY_BYTES
.size:
        mov cx, bx
        mov di, start_entries
        rep insb
        mov byte [test_mode], 1
.done:
        ret

read_big_endian_word:
        in al, dx
        mov ah, al
        in al, dx
        ret

prepare_test_run:
        call hook_keyboard_and_timer
        mov si, start_entries
.entry:
        lodsw
        mov bx, ax                      ; the command
        lodsw
        mov cx, ax                      ; the tick
        lodsw                           ; the value
        cmp bx, START_END
        je .ready
        jcxz .now
        cmp bx, START_LIMIT
        jne .not_limit
        mov [tick_limit], cx
        jmp .entry
.not_limit:
        cmp bx, START_FREEZE
        jne .not_freeze
        mov [freeze_tick], cx
        jmp .entry
.not_freeze:
        cmp bx, START_CTRL_BREAK
        jne .key
        xor ax, ax                      ; key 0: a Ctrl-Break
        jmp .deliver
.key:
        cmp bx, START_KEY
        jne script_error
.deliver:
        cmp word [delivery_count], MAX_DELIVERIES
        jae script_error
        mov di, [delivery_count]
        shl di, 2
        mov [deliveries + di], cx
        mov [deliveries + di + 2], ax
        inc word [delivery_count]
        jmp .entry
.now:
        mov di, commands
.lookup:
        cmp word [di], START_END
        je script_error
        cmp [di], bx
        je .run
        add di, 4
        jmp .lookup
.run:
        push si
        call [di + 2]                   ; AX: the value
        pop si
        jmp .entry
.ready:
        call write_state_record
        push es
        mov ax, BIOS_DATA
        mov es, ax
        mov ax, [es:TICK_COUNT]
.tick:
        cmp ax, [es:TICK_COUNT]
        je .tick
        cli
        xor ax, ax
        mov [es:TICK_COUNT], ax
        mov [es:TICK_COUNT + 2], ax
        mov byte [started], 1
        sti
        pop es
        ret

; What the entries carry out before the start.
commands:
        dw START_MODE, script_mode
        dw START_ROWS, script_rows
        dw START_CURSOR, script_cursor
        dw START_ATTRIBUTE, script_attribute
        dw START_KEY, script_key_now
        dw START_CTRL_BREAK, script_break_now
        dw START_END

script_error:
        mov ax, 'SE'
        call write_short_record
        call end_qemu
.stopped:
        hlt
        jmp .stopped

script_mode:
        xor ah, ah
        int 0x10
        ret

script_rows:
        cmp ax, 43
        jne .font
        mov ax, 0x1201                  ; 350 scan lines at the next mode set
        mov bl, 0x30
        int 0x10
        mov ah, 0x0F
        int 0x10
        xor ah, ah
        int 0x10
.font:
        mov ax, 0x1112                  ; the 8x8 font: 50 rows on 400 lines, 43 on 350
        xor bl, bl
        int 0x10
        ret

script_cursor:
        mov dx, ax
        mov ah, 0x02
        xor bh, bh
        int 0x10
        ret

script_attribute:
        push ax
        mov ah, 0x03
        xor bh, bh
        int 0x10
        push es
        mov ax, BIOS_DATA
        mov es, ax
        mov al, dh
        mul byte [es:0x4A]
        xor dh, dh
        add ax, dx
        shl ax, 1
        inc ax
        mov di, ax
        mov ax, 0xB800
        mov es, ax
        pop bx
        pop ax
        mov [es:di], al
        mov es, bx
        ret

script_key_now:
        mov cx, ax
        mov ah, 0x05
        int 0x16
        ret

script_break_now:
        cli
        call queue_ctrl_break
        sti
        call type_queued
.wait:                                  ; until the BIOS has taken every byte
        mov al, [queue_head]
        cmp al, [queue_tail]
        jne .wait
        in al, KBC_STATUS
        test al, 1
        jnz .wait
        ret

hook_keyboard_and_timer:
        push es
        xor ax, ax
        mov es, ax
        cli
        mov ax, [es:0x09 * 4]
        mov [old_keyboard], ax
        mov ax, [es:0x09 * 4 + 2]
        mov [old_keyboard + 2], ax
        mov ax, [es:0x1C * 4]
        mov [old_timer], ax
        mov ax, [es:0x1C * 4 + 2]
        mov [old_timer + 2], ax
        mov word [es:0x09 * 4], keyboard_interrupt
        mov [es:0x09 * 4 + 2], cs
        mov word [es:0x1C * 4], timer_tick
        mov [es:0x1C * 4 + 2], cs
        sti
        pop es
        ret

unhook_keyboard_and_timer:
        push es
        xor ax, ax
        mov es, ax
        cli
        mov ax, [old_keyboard]
        mov [es:0x09 * 4], ax
        mov ax, [old_keyboard + 2]
        mov [es:0x09 * 4 + 2], ax
        mov ax, [old_timer]
        mov [es:0x1C * 4], ax
        mov ax, [old_timer + 2]
        mov [es:0x1C * 4 + 2], ax
        sti
        pop es
        ret

; After the BIOS's own int 09h has taken a byte, the next queued one.
keyboard_interrupt:
        pushf
        call far [cs:old_keyboard]
        push ds
        push cs
        pop ds
        call type_queued
        pop ds
        iret

timer_tick:
        push ds
        push es
        pusha
        push cs
        pop ds
        cmp byte [started], 0
        je .chain
        mov ax, BIOS_DATA
        mov es, ax
        mov ax, [es:TICK_COUNT]
        cmp ax, [tick_limit]
        jae .limit
        cmp ax, [freeze_tick]
        je .freeze
        mov cx, [delivery_count]
        mov bx, deliveries
        jcxz .chain
.delivery:
        cmp ax, [bx]
        jne .next
        cmp word [bx + 2], 0
        jne .key
        call queue_ctrl_break
        jmp .next
.key:
        mov dl, [bx + 3]                ; the scan code: down, then up
        cmp byte [bx + 2], 0xE0         ; a grey key's word: its codes come after E0h
        jne .plain
        mov dl, 0xE0
        call queue_byte
        mov dl, [bx + 3]
        call queue_byte
        mov dl, 0xE0
        call queue_byte
        mov dl, [bx + 3]
        or dl, 0x80
        call queue_byte
        jmp .next
.plain:
        call queue_byte
        or dl, 0x80
        call queue_byte
.next:
        add bx, 4
        loop .delivery
        call type_queued
.chain:
        popa
        pop es
        pop ds
        jmp far [cs:old_timer]
.limit:
        mov ax, 'TL'
        call write_short_record
        call end_qemu
        jmp freeze.stopped
.freeze:
        jmp freeze

; Ctrl down, Break down and up (as the keyboard sends them with Ctrl held), Ctrl up.
queue_ctrl_break:
        mov dl, 0x1D
        call queue_byte
        mov dl, 0xE0
        call queue_byte
        mov dl, 0x46
        call queue_byte
        mov dl, 0xE0
        call queue_byte
        mov dl, 0xC6
        call queue_byte
        mov dl, 0x9D
; DL onto the queue of bytes to type.
queue_byte:
        push bx
        mov bl, [queue_tail]
        xor bh, bh
        mov [key_queue + bx], dl
        inc bl
        and bl, 31
        mov [queue_tail], bl
        pop bx
        ret

; The next queued byte to the keyboard controller, unless its output buffer is still full (the
; BIOS has not read the last one yet: the next int 09h comes back here). With interrupts off, so
; that the int 09h the byte brings cannot come in between.
type_queued:
        pushf
        cli
        push ax
        push bx
        mov bl, [queue_head]
        cmp bl, [queue_tail]
        je .done
        in al, KBC_STATUS
        test al, 1
        jnz .done
        call wait_for_controller
        mov al, 0xD2
        out KBC_STATUS, al
        call wait_for_controller
        xor bh, bh
        mov al, [key_queue + bx]
        out KBC_DATA, al
        inc bl
        and bl, 31
        mov [queue_head], bl
.done:
        pop bx
        pop ax
        popf
        ret

wait_for_controller:
        in al, KBC_STATUS
        test al, 2
        jnz wait_for_controller
        ret

; Called from the exit path with the status in exit_status, before the status line.
finish_test_run:
        cmp byte [test_mode], 0
        je .done
        call unhook_keyboard_and_timer
        call write_state_record
        mov ax, 'ES'
        mov dl, [exit_status]
        call write_record_with_byte
        cmp word [freeze_tick], 0xFFFF
        jne freeze
.done:
        ret

; Called once the status line is shown. Returns if there is no exit device.
status_line_shown:
        cmp byte [test_mode], 0
        je finish_test_run.done
        call write_state_record
end_qemu:
        cmp byte [on_serial], 0
        jne .bochs
        mov al, 0
        out EXIT_PORT, al
        ret
.bochs:
        mov dx, SERIAL_BASE + 5
.sending:                               ; the last record out of the line first
        in al, dx
        test al, 0x40
        jz .sending
        mov si, shutdown_word
        mov dx, SHUTDOWN_PORT
        mov cx, shutdown_word_end - shutdown_word
.out:
        lodsb
        out dx, al
        loop .out
        ret

; The state, then the machine holds still with interrupts off until the screen has been dumped.
freeze:
        cli
        call write_state_record
        mov ax, 'FZ'
        call write_short_record
.stopped:
        jmp .stopped

record_unknown_function:
        cmp byte [cs:test_mode], 0
        je .done
        push ds
        push cs
        pop ds
        push ax
        push dx
        mov dl, ah
        mov ax, 'BF'
        call write_record_with_byte
        pop dx
        pop ax
        pop ds
.done:
        ret

; AX = the record's two letters, then "1" and a zero byte; or DL in place of the zero.
write_short_record:
        mov dl, 0
write_record_with_byte:
        push dx
        call put_record_byte
        mov al, ah
        call put_record_byte
        mov al, '1'
        call put_record_byte
        pop ax
        mov al, dl
        call put_record_byte
        ret

; AL to the records: the debug port, or the serial port once its transmitter is free.
put_record_byte:
        cmp byte [cs:on_serial], 0
        jne .serial
        out RECORD_PORT, al
        ret
.serial:
        push dx
        push ax
        mov dx, SERIAL_BASE + 5
.wait:
        in al, dx
        test al, 0x20
        jz .wait
        pop ax
        mov dx, SERIAL_BASE
        out dx, al
        pop dx
        ret

; CX bytes from DS:SI to the records.
put_record_bytes:
        lodsb
        call put_record_byte
        loop put_record_bytes
        ret

; As READBACK.COM writes it (state_record.h): the BIOS data area, int 10h 03h CX DX, 0Fh AX BX,
; the int 1Bh vector, the DAC read through 3C7h/3C9h, B800:0000 on, CRTC registers 0Ah and 0Bh.
write_state_record:
        pusha
        push ds
        push es
        mov ax, STATE_MAGIC & 0xFFFF
        call write_word
        mov ax, STATE_MAGIC >> 16
        call write_word
        mov ax, STATE_BYTES
        call write_word
        mov ax, BIOS_DATA
        mov ds, ax
        xor si, si
        mov cx, STATE_BIOS_DATA_BYTES
        call put_record_bytes
        mov ah, 0x03
        xor bh, bh
        int 0x10
        mov ax, cx
        call write_word
        mov ax, dx
        call write_word
        mov ah, 0x0F
        int 0x10
        push bx
        call write_word
        pop ax
        call write_word
        xor ax, ax
        mov ds, ax
        mov ax, [0x1B * 4]
        call write_word
        mov ax, [0x1B * 4 + 2]
        call write_word
        mov dx, 0x3C7
        xor al, al
        out dx, al
        mov cx, STATE_DAC_BYTES
        mov dx, 0x3C9
.dac:
        in al, dx
        call put_record_byte
        loop .dac
        mov ax, 0xB800
        mov ds, ax
        xor si, si
        mov cx, STATE_TEXT_BYTES
        call put_record_bytes
        mov ax, BIOS_DATA
        mov ds, ax
        mov dx, [0x63]                  ; the CRTC's index port
        mov al, 0x0A
        call write_crtc_register
        mov al, 0x0B
        call write_crtc_register
        pop es
        pop ds
        popa
        ret

write_crtc_register:
        out dx, al
        inc dx
        in al, dx
        dec dx
        call put_record_byte
        ret

write_word:
        call put_record_byte
        mov al, ah
        call put_record_byte
        ret

qemu_signature:   db "QEMU"
start_file_name:  db START_FW_CFG_NAME, 0

second_floppy_signature: db "INTRO START RECORD"
second_floppy_signature_end:
shutdown_word:  db "Shutdown"
shutdown_word_end:

test_mode:      db 0
on_serial:      db 0
started:        db 0
tick_limit:     dw 1000
freeze_tick:    dw 0xFFFF
old_keyboard:   dd 0
old_timer:      dd 0
delivery_count: dw 0
deliveries:     times MAX_DELIVERIES dw 0, 0   ; tick, key (0: Ctrl-Break)
queue_head:     db 0
queue_tail:     db 0
key_queue:      times 32 db 0
floppy_sector:  times 512 db 0
start_entries:  times (START_MAX_ENTRIES + 1) * START_ENTRY_BYTES db 0  ; an End entry at the last
