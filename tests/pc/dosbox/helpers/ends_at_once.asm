; ENDS.COM: a .COM that ends at once, with its stack inside the first 256 bytes of its block, so
; that what a run of it changes in memory is what DOS itself changes in starting a .COM there.
        cpu     8086
        org     100h
        cli
        mov     sp, 100h
        sti
        mov     ax, 4C00h
        int     21h
