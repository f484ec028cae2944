; An EasyFlash test cartridge that boots in Ultimax mode through bank 0's
; vectors, switches to 16K mode from ROML, runs the KERNAL's initialisation,
; prints in the lower/upper character set and waits for a key. Then it reads
; a byte from bank 1 through a routine copied to the cartridge RAM at $DF00.

.include "cart_macros.inc"

.repeat 26, i
  .charmap $61 + i, $01 + i      ; lower/upper set: a-z are $01-$1A
  .charmap $41 + i, $41 + i      ; A-Z are $41-$5A
.endrep

EF_BANK    = $DE00
EF_CONTROL = $DE02
EF_RAM     = $DF00

.segment "BOOT"
reset:  sei
        ldx #$FF
        txs
        cld
        lda #$37                ; $01 first, then $00
        sta $01
        lda #$2F
        sta $00
        jmp start               ; ROML stays mapped across the switch

nmi:
irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq

.segment "CODE"
start:  lda #$07                ; 16K: ROML, ROMH at $A000, KERNAL at $E000
        sta EF_CONTROL
        jsr $FF84               ; IOINIT
        jsr $FF87               ; RAMTAS
        jsr $FF8A               ; RESTOR
        jsr $FF81               ; CINT
        lda #$16                ; lower/upper character set
        sta $D018
        cli
        print_at 1, 0, title
        print_at 3, 0, prompt
        jsr waitkey
        sta $02
        print_at 5, 0, got
        lda #<(SCREEN + 5 * 40)
        sta PTR
        lda #>(SCREEN + 5 * 40)
        sta PTR+1
        ldy #4
        lda $02
        jsr puthex
        ldx #peek_end - peek - 1
:       lda peek,x
        sta EF_RAM,x
        dex
        bpl :-
        jsr EF_RAM
        sta $03
        print_at 6, 0, bank1
        lda #<(SCREEN + 6 * 40)
        sta PTR
        lda #>(SCREEN + 6 * 40)
        sta PTR+1
        ldy #8
        lda $03
        jsr puthex
done:   jmp done

; Runs from $DF00: bank 1's byte at $8010 in A, bank 0 back.
peek:   lda #1
        sta EF_BANK
        lda $8010
        ldx #0
        stx EF_BANK
        rts
peek_end:

.include "cart_common.inc"

title:  .byte "Hello from EasyFlash", 0
prompt: .byte "Press a key", 0
got:    .byte "Key", 0
bank1:  .byte "Bank 1:", 0

.segment "BANK1"
        .res $10, $00
        .byte $5A
