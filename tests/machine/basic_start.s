; An 8K test cartridge that starts a BASIC program the way a menu does:
; KERNAL and BASIC initialisation, the program copied to $0801 with stale
; line links, VARTAB set, then CLR, relink and the jump into the interpreter
; loop (which the test machine reports as the hand-over).

.segment "CODE"
        .word cold, cold
        .byte $C3, $C2, $CD, $38, $30

cold:   jsr $FF84               ; IOINIT
        jsr $FF87               ; RAMTAS
        jsr $FF8A               ; RESTOR
        jsr $FF81               ; CINT
        jsr $E453               ; BASIC vectors
        jsr $E3BF               ; BASIC start-up: TXTTAB, MEMSIZ, $0800
        cli
        ldx #prog_end - prog - 1
:       lda prog,x
        sta $0801,x
        dex
        bpl :-
        lda #<($0801 + prog_end - prog)
        sta $2D
        lda #>($0801 + prog_end - prog)
        sta $2E
        jsr $A659               ; TXTPTR and CLR
        jsr $A533               ; relink
        jmp $A7AE               ; run

; 10 PRINT"HI" / 20 END, with links that point nowhere.
prog:   .byte $01, $01, 10, 0, $99, $22, $48, $49, $22, 0
        .byte $01, $01, 20, 0, $80, 0
        .byte 0, 0
prog_end:
