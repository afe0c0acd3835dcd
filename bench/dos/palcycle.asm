; PALCYCLE.COM: VGA mode 13h, eight horizontal colour bands, and the colours
; of the bands rotated one step every third vertical retrace, as a
; colour-cycling advert does; a key ends it and restores the text mode.
; Build (in this folder, or with -i for it): nasm -f bin -o PALCYCLE.COM palcycle.asm
        cpu     8086
        org     100h

BANDS   equ     8
%include "vga.inc"

        mov     ax, 0013h       ; BIOS video: 320x200, 256 colours
        int     10h
        mov     ax, 0A000h
        mov     es, ax
        xor     di, di
        mov     al, 1           ; colours 1..8, 25 rows (8000 bytes) each
        cld
fill:   mov     cx, 320 * 200 / BANDS
        rep     stosb
        inc     al
        cmp     al, BANDS + 1
        jne     fill

frame:  mov     cx, 3
retrace:
        next_retrace
        loop    retrace

        mov     dx, DACW        ; colours 1..8 from the table, starting at phase
        mov     al, 1
        out     dx, al
        inc     dx
        mov     bl, [phase]
        mov     cx, BANDS
.dac:   mov     bh, 0
        mov     si, bx
        add     si, bx
        add     si, bx          ; three bytes (red, green, blue; 0..63) an entry
        mov     al, [table + si]
        out     dx, al
        mov     al, [table + si + 1]
        out     dx, al
        mov     al, [table + si + 2]
        out     dx, al
        inc     bl
        and     bl, BANDS - 1
        loop    .dac
        inc     byte [phase]
        and     byte [phase], BANDS - 1

        end_on_key frame        ; a key ends it

phase:  db      0
table:  db      63, 0, 0,   63, 32, 0,   63, 63, 0,   0, 63, 0
        db      0, 63, 63,  0, 0, 63,    32, 0, 63,   63, 0, 40
