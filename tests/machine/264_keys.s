; A 264 function ROM that takes over when PHENIX calls it: its own low ROM
; with the KERNAL ($FDD0 + the slot's low offset, kept in CURBNK for the
; IRQ return), with OPTION set every function key a 1-byte string of its
; own code, interrupts on; then every key GETIN gives goes to $0600 on
; (the count at $05FF).

.include "264_rom.inc"

COUNT = $05FF
KEYS  = $0600
KEYBUF = $055F
PKYBUF = $0567

.segment "LOW"
cold:   sei
        lda $FB
        and #$03
        sta $FB
        tax
        sta $FDD0,x
        lda #0
        sta COUNT
        lda option
        beq @go
        ldx #7
:       lda #1
        sta KEYBUF,x
        lda codes,x
        sta PKYBUF,x
        dex
        bpl :-
@go:    cli
loop:   jsr $FFE4
        cmp #0
        beq loop
        ldx COUNT
        sta KEYS,x
        inc COUNT
        jmp loop

codes:  .byte $85, $89, $86, $8A, $87, $8B, $88, $8C
