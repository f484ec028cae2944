; A 264 function ROM that starts a BASIC program the way a menu does, when
; PHENIX calls it: the program copied to $1001 with stale line links,
; VARTAB behind it; then from RAM at $0700 the system ROMs, CURBNK 0,
; LNKPRG, SETEXC, RUNC and the jump into the interpreter loop (which the
; test machine reports as the hand-over).

.include "264_rom.inc"

STUB = $0700

.segment "LOW"
cold:   sei
        ldx #prog_end - prog - 1
:       lda prog,x
        sta $1001,x
        dex
        bpl :-
        lda #<($1001 + prog_end - prog)
        sta $2D
        lda #>($1001 + prog_end - prog)
        sta $2E
        ldx #stub_end - stub - 1
:       lda stub,x
        sta STUB,x
        dex
        bpl :-
        jmp STUB

stub:   sta $FDD0               ; (copied to $0700)
        lda #0
        sta $FB
        jsr $8818               ; LNKPRG
        jsr $8D20               ; SETEXC
        jsr $8A93               ; RUNC
        cli
        jmp $8BDC               ; NEWSTT
stub_end:

; 10 PRINT"HI" / 20 END, with links that point nowhere.
prog:   .byte $01, $01, 10, 0, $99, $22, $48, $49, $22, 0
        .byte $01, $01, 20, 0, $80, 0
        .byte 0, 0
prog_end:
