; An 8K test cartridge that loads from the drives onto the screen: the file
; "LINE" of drive 8 to the first row, the one of drive 9 to the second, with
; secondary address 0 (to the address given), through the KERNAL's LOAD
; entry $FFD5 with the file's cells set as SETLFS and SETNAM set them. A LOAD that fails shows "E" and its code in hex in row 3
; (drive 8) or row 4 (drive 9).

.include "cart_macros.inc"

LOAD = $FFD5

.segment "CODE"
        .word cold, cold
        .byte $C3, $C2, $CD, $38, $30

cold:   jsr $FF84               ; IOINIT
        jsr $FF87               ; RAMTAS
        jsr $FF8A               ; RESTOR
        jsr $FF81               ; CINT
        ldx #8
        lda #<SCREEN
        ldy #>SCREEN
        jsr loadto
        ldx #9
        lda #<(SCREEN + 40)
        ldy #>(SCREEN + 40)
        jsr loadto
done:   jmp done

; LOAD "LINE" from device X to A/Y.
loadto: stx $BA
        tax                     ; X/Y: where it goes
        lda #0
        sta $B9                 ; secondary address 0
        lda #name_end - name
        sta $B7
        lda #<name
        sta $BB
        lda #>name
        sta $BC
        lda #0                  ; load, not verify
        jsr LOAD
        bcc @ok
        pha
        lda $BA                 ; the error to row 3 (drive 8) or 4 (drive 9)
        sec
        sbc #8
        tax
        lda rows_lo,x
        sta PTR
        lda rows_hi,x
        sta PTR+1
        ldy #0
        lda #$05                ; "E"
        sta (PTR),y
        iny
        pla
        jsr puthex
@ok:    rts

.include "cart_common.inc"

rows_lo: .byte <(SCREEN + 3 * 40), <(SCREEN + 4 * 40)
rows_hi: .byte >(SCREEN + 3 * 40), >(SCREEN + 4 * 40)
name:   .byte $4C, $49, $4E, $45   ; "LINE" in PETSCII
name_end:
