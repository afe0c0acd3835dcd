; PALTHIRD.COM: a full-screen picture cycled as the scroller advert cycles its
; own: VGA mode 13h, every pixel in one of colours 4..255 (diagonal stripes of
; a colour wheel), entries 4..255 rotated one step every third vertical
; retrace, and the new palette sent to the DAC in three parts, one a retrace:
; bytes 0-298, 299-498 and 499-767 of the 768. A part sends each entry its
; bytes touch (0-99, 99-166, 166-255) as the part leaves it: an entry cut by
; a boundary goes once half changed, the rest of it as it was, and whole at
; the next part. So the screen changes at every retrace, 70 times a second.
; A key ends it and restores the text mode.
; Build (in this folder, or with -i for it): nasm -f bin -o PALTHIRD.COM palthird.asm
        cpu     8086
        org     100h

FIRST   equ     4               ; entries 0..3 never rotate
%include "vga.inc"

        mov     ax, 0013h       ; BIOS video: 320x200, 256 colours
        int     10h
        cld
        mov     ax, 0A000h      ; pixel (x, y) in colour 4 + (x + y) mod 252
        mov     es, ax
        xor     di, di
        mov     bl, FIRST       ; the colour a row starts with
        mov     dx, 200
row:    mov     al, bl
        mov     cx, 320
.px:    stosb
        inc     al              ; after 255 comes 4 again
        jnz     .next
        mov     al, FIRST
.next:  loop    .px
        inc     bl
        jnz     .down
        mov     bl, FIRST
.down:  dec     dx
        jnz     row

        push    ds              ; from here on the buffers are both ends of a copy
        pop     es
        mov     si, base        ; shown = base; the whole of it to the DAC
        mov     di, shown
        mov     cx, 768
        rep     movsb
        xor     bx, bx
        mov     cx, 256
        call    send

frame:  mov     si, base + 3 * 255      ; rotate: entry 255 goes to 4,
        mov     di, last                ; each of 4..254 one up
        mov     cx, 3
        rep     movsb
        std
        mov     si, base + 3 * 255 - 1
        mov     di, base + 3 * 256 - 1
        mov     cx, 3 * (255 - FIRST)
        rep     movsb
        cld
        mov     si, last
        mov     di, base + 3 * FIRST
        mov     cx, 3
        rep     movsb

        mov     ax, 0           ; the three parts, one a retrace
        mov     cx, 299
        call    third
        mov     ax, 299
        mov     cx, 499
        call    third
        mov     ax, 499
        mov     cx, 768
        call    third

        end_on_key frame        ; a key ends it

; third: at the next retrace, bytes AX..CX-1 of base into shown, and the
; entries they belong to from shown to the DAC.
third:  mov     [start], ax
        mov     [stop], cx
        next_retrace
        mov     ax, [start]
        mov     cx, [stop]
        sub     cx, ax
        mov     si, base
        add     si, ax
        mov     di, shown
        add     di, ax
        rep     movsb
        mov     bl, 3           ; entries start/3 .. (stop-1)/3
        mov     ax, [start]
        div     bl
        mov     ah, 0
        push    ax
        mov     ax, [stop]
        dec     ax
        div     bl
        mov     ah, 0
        pop     bx
        mov     cx, ax
        sub     cx, bx
        inc     cx
        ; falls through

; send: CX entries of shown from entry BX on to the DAC.
send:   mov     dx, DACW
        mov     al, bl
        out     dx, al
        inc     dx
        mov     si, bx          ; three bytes (red, green, blue; 0..63) an entry
        add     si, bx
        add     si, bx
        add     si, shown
        mov     ax, cx
        add     cx, ax
        add     cx, ax
.byte:  lodsb
        out     dx, al
        loop    .byte
        ret

; The starting palette: 0..3 black, 4..255 a colour wheel of six ramps of
; 42 entries (red, yellow, green, cyan, blue, magenta and back to red).
base:   times 3 * FIRST db 0
%assign i 0
%rep 256 - FIRST
  %assign k i / 42
  %assign t (i % 42) * 3 / 2
  %if k == 0
        db      63, t, 0
  %elif k == 1
        db      63 - t, 63, 0
  %elif k == 2
        db      0, 63, t
  %elif k == 3
        db      0, 63 - t, 63
  %elif k == 4
        db      t, 0, 63
  %else
        db      63, 0, 63 - t
  %endif
  %assign i i + 1
%endrep

        section .bss
shown:  resb    768             ; the palette as the DAC has it
last:   resb    3
start:  resw    1
stop:   resw    1
