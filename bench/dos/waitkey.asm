; WAITKEY.COM: waits for a key as a DOS menu does, asking the BIOS over and
; over whether one is there, then takes it and ends.
; Build: nasm -f bin -o WAITKEY.COM waitkey.asm
        cpu     8086
        org     100h

poll:   mov     ah, 01h         ; BIOS keyboard: is a key waiting? (ZF set if not)
        int     16h
        jz      poll
        mov     ah, 00h         ; take it out of the buffer
        int     16h
        mov     ax, 4C00h       ; DOS: end with status 0
        int     21h
