; An 8K test cartridge that starts through the CBM80 autostart header, runs
; the KERNAL's initialisation, prints two lines and waits for a key; then it
; prints the key number and sets the border colour to it.

.include "cart_macros.inc"

.repeat 26, i
  .charmap $41 + i, $01 + i      ; upper-case/graphics set: A-Z are $01-$1A
.endrep

.segment "CODE"
        .word cold, cold
        .byte $C3, $C2, $CD, $38, $30

cold:   jsr $FF84               ; IOINIT
        jsr $FF87               ; RAMTAS
        jsr $FF8A               ; RESTOR
        jsr $FF81               ; CINT
        cli
        print_at 1, 0, title
        print_at 3, 2, prompt
        ldx #title_end - title - 1
        lda #1                  ; the title in white
:       sta COLRAM + 40,x
        dex
        bpl :-
        jsr waitkey
        sta $02
        sta $D020
        print_at 5, 0, got
        lda #<(SCREEN + 5 * 40)
        sta PTR
        lda #>(SCREEN + 5 * 40)
        sta PTR+1
        ldy #4
        lda $02
        jsr puthex
done:   jmp done

.include "cart_common.inc"

title:  .byte "ZQ TEST CARTRIDGE"
title_end:
        .byte 0
prompt: .byte "PRESS A KEY", 0
got:    .byte "KEY", 0
