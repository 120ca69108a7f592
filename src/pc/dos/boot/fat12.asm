; Reading INTRO.COM from a FAT12 disk through int 13h, one sector at a time (no read crosses a
; track or a 64 KB DMA boundary that way).

; The disk's layout, from the geometry fields of the boot sector still at 0000:7C00.
read_geometry:
        push ds
        xor ax, ax
        mov ds, ax
        mov ax, [BOOT_SECTOR + 0x0B]
        mov [cs:bytes_per_sector], ax
        mov al, [BOOT_SECTOR + 0x0D]
        mov [cs:sectors_per_cluster], al
        mov ax, [BOOT_SECTOR + 0x0E]
        mov [cs:fat_start], ax
        mov al, [BOOT_SECTOR + 0x10]
        mov [cs:fat_count], al
        mov ax, [BOOT_SECTOR + 0x11]
        mov [cs:root_entries], ax
        mov ax, [BOOT_SECTOR + 0x16]
        mov [cs:fat_sectors], ax
        mov ax, [BOOT_SECTOR + 0x18]
        mov [cs:sectors_per_track], ax
        mov ax, [BOOT_SECTOR + 0x1A]
        mov [cs:heads], ax
        pop ds
        ; root directory after the FATs, the data area after the root directory
        mov al, [fat_count]
        xor ah, ah
        mul word [fat_sectors]
        add ax, [fat_start]
        mov [root_start], ax
        mov ax, [root_entries]
        add ax, 15
        mov cl, 4
        shr ax, cl                      ; 16 entries of 32 bytes a sector
        mov [root_sectors], ax
        add ax, [root_start]
        mov [data_start], ax
        ret

; Reads sector AX (counted from 0) to ES:0. CF set if the disk refused three times.
read_sector:
        push ax
        push bx
        push cx
        push dx
        push di
        xor dx, dx
        div word [sectors_per_track]
        inc dl
        mov cl, dl                      ; sector, from 1
        xor dx, dx
        div word [heads]
        mov dh, dl                      ; head
        mov ch, al                      ; cylinder
        mov di, 3
.try:
        mov ax, 0x0201
        xor bx, bx
        mov dl, [boot_drive]
        int 0x13
        jnc .done
        xor ah, ah
        int 0x13
        dec di
        jnz .try
        stc
.done:
        pop di
        pop dx
        pop cx
        pop bx
        pop ax
        ret

; Reads CX sectors from sector AX to ES:0 onwards. CF set on a failed read.
read_sectors:
        push es
        push cx
.next:
        call read_sector
        jc .done
        inc ax
        mov bx, es
        add bx, 512 / 16
        mov es, bx
        loop .next
        clc
.done:
        pop cx
        pop es
        ret

; Loads INTRO.COM to PROGRAM_SEGMENT:0100. CF set if it is not there or cannot be read.
load_program:
        push es
        call find_and_read
        pop es
        ret

find_and_read:
        cmp word [bytes_per_sector], 512
        jne .failed
        cmp word [root_sectors], 32
        ja .failed
        cmp word [fat_sectors], 12
        ja .failed
        mov ax, ROOT_SEGMENT
        mov es, ax
        mov ax, [root_start]
        mov cx, [root_sectors]
        call read_sectors
        jc .failed
        xor di, di
        mov dx, [root_entries]
.find:
        mov si, program_name
        mov cx, 11
        push di
        repe cmpsb
        pop di
        je .found
        add di, 32
        dec dx
        jnz .find
        jmp .failed
.found:
        cmp word [es:di + 30], 0        ; a .COM is smaller than 64 KB - 256
        jne .failed
        cmp word [es:di + 28], 0xFF00
        jae .failed
        mov ax, [es:di + 26]
        mov [cluster], ax

        mov ax, FAT_SEGMENT
        mov es, ax
        mov ax, [fat_start]
        mov cx, [fat_sectors]
        call read_sectors
        jc .failed

        mov word [destination], PROGRAM_SEGMENT + 0x100 / 16
.cluster:
        mov ax, [cluster]
        cmp ax, 2
        jb .failed
        cmp ax, 0xFF8
        jae .loaded
        sub ax, 2
        mov cl, [sectors_per_cluster]
        xor ch, ch
        mul cx
        add ax, [data_start]
        mov bx, [destination]
        cmp bx, PROGRAM_SEGMENT + 0x1000 ; the file is longer than its directory entry allows
        jae .failed
        mov es, bx
        call read_sectors
        jc .failed
        mov ax, cx
        mov cl, 5
        shl ax, cl                      ; paragraphs of the sectors read
        add [destination], ax
        ; next cluster: 12 bits at 1.5 times the cluster number in the FAT
        mov bx, [cluster]
        mov si, bx
        shr si, 1
        add si, bx
        mov ax, FAT_SEGMENT
        mov es, ax
        mov ax, [es:si]
        test bx, 1
        jz .even
        mov cl, 4
        shr ax, cl
.even:
        and ax, 0x0FFF
        mov [cluster], ax
        jmp .cluster
.loaded:
        clc
        ret
.failed:
        stc
        ret

program_name: db "INTRO   COM"

bytes_per_sector:    dw 0
sectors_per_cluster: db 0
fat_start:           dw 0
fat_count:           db 0
root_entries:        dw 0
fat_sectors:         dw 0
sectors_per_track:   dw 0
heads:               dw 0
root_start:          dw 0
root_sectors:        dw 0
data_start:          dw 0
cluster:             dw 0
destination:         dw 0
