; A self-checking test of every documented 6502 instruction in every
; addressing mode, with the flags it sets (binary and decimal arithmetic),
; the zero-page and JMP-indirect wraps, the stack, BRK and RTI.
;
; Load at $0400 into flat RAM and start there. It ends in `JMP *` at $3F00
; when every check passed, or at $3F10 when one failed; the failing check's
; number is then in $02/$03.

.macpack longbranch

TESTNO = $02            ; number of the running check
SAVE   = $04
ZPV    = $20            ; the zero-page operand of every memory mode
ABSV   = $0300          ; the absolute operand
PTR_X  = $30            ; ($2C,X) with X = 4 points here: -> ABSV
PTR_Y  = $32            ; ($32),Y with Y = 8: $02F8 + 8 = ABSV

; Flags as PHP pushes them (bits 5 and 4 always set).
FC = $01
FZ = $02
FI = $04
FD = $08
FV = $40
FN = $80

; Addressing modes of the ALU cases.
M_IMM  = 0
M_ZP   = 1
M_ZPX  = 2
M_ABS  = 3
M_ABSX = 4
M_ABSY = 5
M_INDX = 6
M_INDY = 7

testno .set 0

.macro begin_test
  testno .set testno + 1
        lda #<testno
        sta TESTNO
        lda #>testno
        sta TESTNO+1
        lda #0                  ; every check starts with all flags clear
        pha
        plp
.endmacro

; Fails unless the flags pushed by PHP (now on the stack) are `want`.
.macro pulled_flags want
        pla
        cmp #(want | $30)
        jne fail
.endmacro

; Operand `v` at ZPV and ABSV, X = 4, Y = 8, P = `p`, A = `a`.
.macro setup aval, val, pfl
        lda #val
        sta ZPV
        sta ABSV
        ldx #4
        ldy #8
        lda #pfl
        pha
        lda #aval
        plp
.endmacro

; `op` in addressing mode `mode` on the operand (as placed by setup).
.macro operand op, mode, val
  .if mode = M_IMM
        op #val
  .elseif mode = M_ZP
        op ZPV
  .elseif mode = M_ZPX
        op ZPV - 4,x
  .elseif mode = M_ABS
        op ABSV
  .elseif mode = M_ABSX
        op ABSV - 4,x
  .elseif mode = M_ABSY
        op ABSV - 8,y
  .elseif mode = M_INDX
        op (PTR_X - 4,x)
  .elseif mode = M_INDY
        op (PTR_Y),y
  .endif
.endmacro

; A op v with flags p gives A = ra and flags rp, in one mode.
.macro alu_case op, mode, aval, val, pfl, ares, pres
        begin_test
        setup aval, val, pfl
        operand op, mode, val
        php
        cmp #ares
        jne fail
        pulled_flags pres
.endmacro

; The same in all eight modes.
.macro alu op, aval, val, pfl, ares, pres
  .repeat 8, mode
        alu_case op, mode, aval, val, pfl, ares, pres
  .endrepeat
.endmacro

; Read-modify-write in the memory modes (zp, zp,X, abs, abs,X).
.macro rmw_case op, mode, val, pfl, vres, pres
        begin_test
        setup 0, val, pfl
  .if mode = M_ZP || mode = M_ZPX
        operand op, mode, 0
        php
        lda ZPV
  .else
        operand op, mode, 0
        php
        lda ABSV
  .endif
        cmp #vres
        jne fail
        pulled_flags pres
.endmacro

.macro rmw op, val, pfl, vres, pres
        rmw_case op, M_ZP, val, pfl, vres, pres
        rmw_case op, M_ZPX, val, pfl, vres, pres
        rmw_case op, M_ABS, val, pfl, vres, pres
        rmw_case op, M_ABSX, val, pfl, vres, pres
.endmacro

; The accumulator form: A = a, flags p -> A = ra, flags rp.
.macro acc_case op, aval, pfl, ares, pres
        begin_test
        setup aval, 0, pfl
        op a
        php
        cmp #ares
        jne fail
        pulled_flags pres
.endmacro

; CPX / CPY: register `reg` (x or y) holds r.
.macro cmpxy_case op, reg, mode, rval, val, pres
        begin_test
        setup 0, val, 0
  .if .xmatch(reg, x)
        ldx #rval
  .else
        ldy #rval
  .endif
        operand op, mode, val
        php
        pulled_flags pres
.endmacro

; A load into register `reg` (a, x or y) in one mode: flags from the value.
.macro load_case op, reg, mode, val, pres
        begin_test
        setup 0, val, 0
        operand op, mode, val
        php
  .if .xmatch(reg, a)
        cmp #val
  .elseif .xmatch(reg, x)
        cpx #val
  .else
        cpy #val
  .endif
        jne fail
        pulled_flags pres
.endmacro

; A store of register `reg` in one mode, checked at the target.
.macro store_case op, reg, mode
        begin_test
        setup $A5, 0, 0
  .if .xmatch(reg, x)
        ldx #$A5
        .if mode = M_ZPX        ; STX zp,Y: Y = 8
        op ZPV - 8,y
        .else
        operand op, mode, 0
        .endif
  .elseif .xmatch(reg, y)
        ldy #$A5
        operand op, mode, 0
  .else
        operand op, mode, 0
  .endif
  .if mode = M_ZP || mode = M_ZPX
        lda ZPV
  .else
        lda ABSV
  .endif
        cmp #$A5
        jne fail
.endmacro

; A branch that must not be taken with flags pn and must be with pt.
.macro branch_case op, pnot, ptak
        begin_test
        lda #pnot
        pha
        plp
        op :+
        jmp :++
:       jmp fail
:       lda #ptak
        pha
        plp
        op :+
        jmp fail
:
.endmacro

; A flag instruction: P = p before, rp after.
.macro flag_case op, pfl, pres
        begin_test
        lda #pfl
        pha
        plp
        op
        php
        pulled_flags pres
.endmacro

.segment "CODE"
start:  cld
        ldx #$FF
        txs
        lda #<ABSV              ; the indirect pointers
        sta PTR_X
        lda #>ABSV
        sta PTR_X+1
        lda #<(ABSV - 8)
        sta PTR_Y
        lda #>(ABSV - 8)
        sta PTR_Y+1

; ---------------------------------------------------------------- loads
        load_case lda, a, M_IMM, $00, FZ
        load_case lda, a, M_IMM, $7F, 0
  .repeat 8, mode
        load_case lda, a, mode, $80, FN
  .endrepeat
        load_case ldx, x, M_IMM, $00, FZ
        load_case ldx, x, M_ZP, $80, FN
        load_case ldx, x, M_ABS, $80, FN
        load_case ldx, x, M_ABSY, $80, FN
        begin_test                      ; LDX zp,Y
        setup 0, $81, 0
        ldx ZPV - 8,y
        php
        cpx #$81
        jne fail
        pulled_flags FN
        load_case ldy, y, M_IMM, $00, FZ
        load_case ldy, y, M_ZP, $80, FN
        load_case ldy, y, M_ZPX, $80, FN
        load_case ldy, y, M_ABS, $80, FN
        load_case ldy, y, M_ABSX, $80, FN

; ---------------------------------------------------------------- stores
  .repeat 7, m
        store_case sta, a, m + 1
  .endrepeat
        store_case stx, x, M_ZP
        store_case stx, x, M_ZPX
        store_case stx, x, M_ABS
        store_case sty, y, M_ZP
        store_case sty, y, M_ZPX
        store_case sty, y, M_ABS

; --------------------------------------------------------- zero-page wraps
        begin_test                      ; LDA $FF,X with X = 1 reads $00
        lda #$3C
        sta $00
        lda #$99
        sta $0100
        ldx #1
        lda $FF,x
        cmp #$3C
        jne fail
        begin_test                      ; ($FF),Y takes its high byte from $00
        lda #<ABSV
        sta $FF
        lda #>ABSV
        sta $00
        lda #$6B
        sta ABSV
        ldy #0
        lda ($FF),y
        cmp #$6B
        jne fail
        begin_test                      ; ($FE,X) with X = 1: pointer at $FF/$00
        ldx #1
        lda #0
        lda ($FE,x)
        cmp #$6B
        jne fail

; ---------------------------------------------------------- logic and ALU
        alu and, $C3, $5A, 0, $42, 0
        alu_case and, M_IMM, $C3, $3C, FN, $00, FZ
        alu ora, $C3, $5A, 0, $DB, FN
        alu_case ora, M_IMM, $00, $00, FN, $00, FZ
        alu eor, $C3, $5A, 0, $99, FN
        alu_case eor, M_IMM, $FF, $FF, 0, $00, FZ
        alu adc, $C3, $5A, FC, $1E, FC
        alu_case adc, M_IMM, $50, $50, 0, $A0, FN | FV
        alu_case adc, M_IMM, $D0, $90, 0, $60, FV | FC
        alu_case adc, M_IMM, $FF, $01, 0, $00, FZ | FC
        alu sbc, $C3, $5A, FC, $69, FV | FC
        alu_case sbc, M_IMM, $00, $01, FC, $FF, FN
        alu_case sbc, M_IMM, $05, $01, 0, $03, FC
        alu_case sbc, M_IMM, $80, $01, FC, $7F, FV | FC
        alu cmp, $C3, $5A, 0, $C3, FC
        alu_case cmp, M_IMM, $40, $40, 0, $40, FZ | FC
        alu_case cmp, M_IMM, $40, $41, FC, $40, FN

; ------------------------------------------------------------ decimal mode
        alu_case adc, M_IMM, $09, $01, FD, $10, FD
        alu_case adc, M_IMM, $99, $01, FD, $00, FD | FN | FC
        alu_case adc, M_IMM, $58, $46, FD | FC, $05, FD | FN | FV | FC
        alu_case adc, M_IMM, $50, $50, FD, $00, FD | FN | FV | FC
        alu_case adc, M_IMM, $80, $80, FD, $60, FD | FZ | FV | FC
        alu_case adc, M_IMM, $0F, $01, FD, $16, FD
        alu_case sbc, M_IMM, $00, $01, FD | FC, $99, FD | FN
        alu_case sbc, M_IMM, $46, $12, FD | FC, $34, FD | FC
        alu_case sbc, M_IMM, $20, $01, FD, $18, FD | FC
        alu_case sbc, M_IMM, $80, $01, FD | FC, $79, FD | FV | FC
        alu_case sbc, M_ZP, $42, $42, FD | FC, $00, FD | FZ | FC

; ------------------------------------------------------------- CPX, CPY
        cmpxy_case cpx, x, M_IMM, $40, $40, FZ | FC
        cmpxy_case cpx, x, M_ZP, $40, $41, FN
        cmpxy_case cpx, x, M_ABS, $40, $3F, FC
        cmpxy_case cpy, y, M_IMM, $40, $40, FZ | FC
        cmpxy_case cpy, y, M_ZP, $40, $41, FN
        cmpxy_case cpy, y, M_ABS, $40, $3F, FC

; -------------------------------------------------------------------- BIT
        begin_test
        setup $01, $C0, 0
        bit ZPV
        php
        cmp #$01
        jne fail
        pulled_flags FN | FV | FZ
        begin_test
        setup $41, $41, FN | FZ | FC
        bit ABSV
        php
        pulled_flags FV | FC

; ------------------------------------------------ shifts, INC and DEC
        acc_case asl, $81, 0, $02, FC
        rmw asl, $40, FC, $80, FN
        acc_case lsr, $81, 0, $40, FC
        rmw lsr, $01, 0, $00, FZ | FC
        acc_case rol, $81, FC, $03, FC
        rmw rol, $40, 0, $80, FN
        acc_case ror, $81, 0, $40, FC
        rmw ror, $01, FC, $80, FN | FC
        rmw inc, $FF, 0, $00, FZ
        rmw_case inc, M_ZP, $7F, 0, $80, FN
        rmw dec, $00, 0, $FF, FN
        rmw_case dec, M_ABS, $01, FN, $00, FZ

; -------------------------------------------- register steps and transfers
        begin_test
        ldx #$FF
        inx
        php
        cpx #0
        jne fail
        pulled_flags FZ
        begin_test
        ldy #$7F
        iny
        php
        cpy #$80
        jne fail
        pulled_flags FN
        begin_test
        ldx #0
        dex
        php
        cpx #$FF
        jne fail
        pulled_flags FN
        begin_test
        ldy #1
        dey
        php
        cpy #0
        jne fail
        pulled_flags FZ
        begin_test
        lda #$80
        ldx #0
        tax
        php
        cpx #$80
        jne fail
        pulled_flags FN
        begin_test
        lda #0
        ldy #5
        tay
        php
        cpy #0
        jne fail
        pulled_flags FZ
        begin_test
        ldx #$81
        lda #0
        txa
        php
        cmp #$81
        jne fail
        pulled_flags FN
        begin_test
        ldy #0
        lda #1
        tya
        php
        cmp #0
        jne fail
        pulled_flags FZ
        begin_test                      ; TXS sets no flag, TSX does
        tsx
        stx SAVE
        ldx #$80                        ; N set
        txs
        php                             ; at $0180
        pla
        cmp #(FN | $30)
        jne fail
        ldx #0                          ; Z set, N clear (C set by the CMP)
        tsx
        php
        cpx #$80
        jne fail
        pulled_flags FN | FC
        ldx SAVE
        txs

; --------------------------------------------------------------- the stack
        begin_test                      ; PHA / PLA
        lda #$5A
        pha
        lda #0
        pla
        php
        cmp #$5A
        jne fail
        pulled_flags 0
        begin_test                      ; PLA sets N and Z
        lda #0
        pha
        lda #1
        pla
        php
        pulled_flags FZ
        begin_test                      ; PHP sets bits 5 and 4, PLP ignores them
        lda #$FF
        pha
        plp
        php
        pla
        cmp #$FF
        jne fail
        lda #$00
        pha
        plp
        php
        pla
        cmp #$30
        jne fail
        lda #$FF & ~FI                  ; leave I as it was before: set
        ora #FI
        pha
        plp

; ---------------------------------------------------------- flag steps
        flag_case clc, FC | FN, FN
        flag_case sec, 0, FC
        flag_case cli, FI, 0
        flag_case sei, 0, FI
        flag_case cld, FD | FC, FC
        flag_case sed, 0, FD
        flag_case clv, FV | FZ, FZ
        flag_case nop, FN | FC, FN | FC

; ---------------------------------------------------------------- branches
        branch_case bcc, FC, 0
        branch_case bcs, 0, FC
        branch_case bne, FZ, 0
        branch_case beq, 0, FZ
        branch_case bpl, FN, 0
        branch_case bmi, 0, FN
        branch_case bvc, FV, 0
        branch_case bvs, 0, FV

; ------------------------------------------------------ jumps and returns
        begin_test                      ; JMP abs
        jmp :+
        jmp fail
:       begin_test                      ; JSR pushes its last byte's address
        tsx
        stx SAVE
jsr_at: jsr sub
        begin_test                      ; ...and RTS came back here
        tsx
        cpx SAVE
        jne fail
        jmp jind

sub:    tsx
        lda $0101,x
        cmp #<(jsr_at + 2)
        jne fail
        lda $0102,x
        cmp #>(jsr_at + 2)
        jne fail
        rts

jind:   begin_test                      ; JMP ($02FF): high byte from $0200
        lda #<pad
        sta $02FF
        lda #>pad
        sta $0200
        lda #>fail
        sta $0300
        .byte $6C, $FF, $02             ; JMP ($02FF), spelt out: the wrap is the point
jind_back:
        begin_test                      ; JMP (abs) without a wrap
        lda #<:+
        sta ABSV
        lda #>:+
        sta ABSV+1
        jmp (ABSV)
        jmp fail
:

; ------------------------------------------------------------ BRK and RTI
        begin_test
        lda #<brk_handler
        sta $FFFE
        lda #>brk_handler
        sta $FFFF
        ldy #0
        lda #FD | FC                    ; D survives BRK on the NMOS part
        pha
        plp
brk_at: brk
        .byte $EA                       ; the skipped byte
        php                             ; back here through RTI
        cpy #$55
        jne fail
        pulled_flags FD | FC            ; I clear again, as pushed
        jmp done

brk_handler:
        php
        pla
        cmp #(FD | FC | FI | $30)
        jne fail
        tsx
        lda $0101,x                     ; the pushed P: B set
        cmp #(FD | FC | $30)
        jne fail
        lda $0102,x
        cmp #<(brk_at + 2)
        jne fail
        lda $0103,x
        cmp #>(brk_at + 2)
        jne fail
        ldy #$55
        rti

done:   jmp pass

.segment "PAD"
pad:    jmp jind_back                   ; $3E10: the right JMP ($02FF) target

.segment "PASS"
pass:   jmp pass

.segment "FAIL"
fail:   jmp fail
