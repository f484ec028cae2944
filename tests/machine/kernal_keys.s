; An 8K test cartridge that reads keys the way a menu does: the KERNAL's
; initialisation, then GETIN in a loop. Each key's code goes to a log at
; $C000 (the count in $02) and, as two hex digits, to the screen; a RESTORE
; (an NMI, which the KERNAL passes to the CBM80 warm start) logs $FF.

.include "cart_macros.inc"

LOG   = $C000
COUNT = $02

.segment "CODE"
        .word cold, warm
        .byte $C3, $C2, $CD, $38, $30

cold:   jsr $FF84               ; IOINIT
        jsr $FF87               ; RAMTAS
        jsr $FF8A               ; RESTOR
        jsr $FF81               ; CINT
        cli
loop:   jsr $FFE4               ; GETIN
        cmp #0
        beq loop
        jsr log
        jmp loop

; From the KERNAL's NMI handler, which saved A, X and Y.
warm:   lda #$FF
        jsr log
        jmp $EA81               ; restore them and return from the NMI

log:    ldx COUNT
        sta LOG,x
        inc COUNT
        pha
        txa                     ; PTR = the screen + 2 * the count
        asl a
        sta PTR
        lda #>SCREEN
        adc #0
        sta PTR+1
        pla
        ldy #0
        jmp puthex

.include "cart_common.inc"
