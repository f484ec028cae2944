; The test machine's own stand-in for the BASIC and KERNAL ROMs. It models
; the entry points that cartridge code uses while it starts up: the hardware
; vectors, the KERNAL reset with its autostart check, IOINIT, RAMTAS, RESTOR
; and CINT, the interrupt entries, and the BASIC pieces that prepare and
; relink a program before it is run. Everything else is left as the fill
; byte $02, so that a jump there ends the run with an event naming the
; address. The addresses marked "fixed" are the ones programs call.

; Put the next byte at `addr`, filling the gap; stops on an overlap.
.macro at addr
  .if * > addr
    .error "routine runs into a fixed address"
  .endif
  .res addr - *, $02
.endmacro

; Default targets of the $0314-$0333 vectors and of the BASIC vectors at
; $0300: unmodelled points of this ROM, named by the machine.
OPEN_DEFAULT   = $F000
CLOSE_DEFAULT  = $F002
CHKIN_DEFAULT  = $F004
CHKOUT_DEFAULT = $F006
CLRCHN_DEFAULT = $F008
CHRIN_DEFAULT  = $F00A
CHROUT_DEFAULT = $F00C
STOP_DEFAULT   = $F00E
GETIN_DEFAULT  = $F010
CLALL_DEFAULT  = $F012
LOAD_DEFAULT   = $F014
SAVE_DEFAULT   = $F016
BERROR_DEFAULT = $F040
BMAIN_DEFAULT  = $F042
BCRNCH_DEFAULT = $F044
BQPLOP_DEFAULT = $F046
BGONE_DEFAULT  = $F048
BEVAL_DEFAULT  = $F04A

.include "kernal.inc"
.include "c64_io.inc"

; Zero page and system variables used here.
TXTTAB = C64_TXTTAB
VARTAB = C64_VARTAB
ARYTAB = C64_ARYTAB
STREND = C64_STREND
FRETOP = C64_FRETOP
MEMSIZ = C64_MEMSIZ
TXTPTR = C64_TXTPTR
LINKP  = $22    ; relink pointer
LINKHI = $24
PNT    = $D1    ; current screen line
PNTR   = $D3    ; cursor column
TBLX   = $D6    ; cursor row
USER   = $F3    ; current colour RAM line
TAPE1  = $B2
MEMTEST = $C1   ; RAM test pointer
MEMSTR = C64_MEMSTR
MEMHI  = C64_MEMHI
HIBASE = C64_HIBASE
COLOR  = C64_COLOR
XMAX   = C64_XMAX
PALNTS = C64_PALNTS
DFLTN  = C64_DFLTN
DFLTO  = C64_DFLTO

; ---------------------------------------------------------------- BASIC
.segment "BASIC"
.org $A000
        .word C64_BASIC_COLD    ; cold start (fixed)
        .word C64_BASIC_WARM    ; warm start (fixed)

; Relink the program lines from TXTTAB (fixed $A533).
at C64_BASIC_RELINK
relink: lda TXTTAB
        ldy TXTTAB+1
        sta LINKP
        sty LINKP+1
@next:  ldy #1
        lda (LINKP),y           ; a zero link high byte ends the program
        beq @done
        ldy #3
@scan:  iny
        lda (LINKP),y
        bne @scan
        iny                     ; Y = offset of the following line
        tya
        clc
        adc LINKP
        tax
        lda LINKP+1
        adc #0
        ldy #1
        sta (LINKP),y
        sta LINKHI
        dey
        txa
        sta (LINKP),y
        stx LINKP
        lda LINKHI
        sta LINKP+1
        jmp @next
@done:  rts

; TXTPTR = TXTTAB - 1, then CLR; the stack restarts at $FA below the
; caller's return address (fixed $A659).
at C64_BASIC_RUNCLR
runclr: sec
        lda TXTTAB
        sbc #1
        sta TXTPTR
        lda TXTTAB+1
        sbc #0
        sta TXTPTR+1
        lda MEMSIZ
        sta FRETOP
        lda MEMSIZ+1
        sta FRETOP+1
        lda VARTAB
        sta ARYTAB
        sta STREND
        lda VARTAB+1
        sta ARYTAB+1
        sta STREND+1
        pla
        tay
        pla
        ldx #$FA
        txs
        pha
        tya
        pha
        rts

; --------------------------------------------------------------- KERNAL
.segment "KERNAL"
.org $E000

; BASIC start-up: TXTTAB from the bottom of memory with a 0 before the first
; line, MEMSIZ and FRETOP from the top (fixed $E3BF).
at C64_BASIC_INIT
binit:  ldx MEMSTR
        ldy MEMSTR+1
        stx TXTTAB
        sty TXTTAB+1
        lda MEMHI
        sta MEMSIZ
        sta FRETOP
        lda MEMHI+1
        sta MEMSIZ+1
        sta FRETOP+1
        ldy #0
        tya
        sta (TXTTAB),y
        inc TXTTAB
        bne :+
        inc TXTTAB+1
:       rts

; BASIC vectors $0300-$030B (fixed $E453).
at C64_BASIC_VECS
bvecs:  ldx #11
:       lda bvectab,x
        sta C64_IERROR,x
        dex
        bpl :-
        rts

; Default IRQ handler: the jiffy clock, then acknowledge CIA 1 (fixed $EA31).
at C64_IRQ_DEFAULT
irqdef: inc $A2
        bne :+
        inc $A1
        bne :+
        inc $A0
:       lda CIA1_ICR
        jmp irqexit

; Restore the registers saved by the IRQ entry (fixed $EA81).
at C64_IRQ_EXIT
irqexit:
        pla
        tay
        pla
        tax
        pla
        rti

; Routine bodies (their fixed entries jump here), clear of the KERNAL's
; file routines from $F13E on that the machine serves in C++.
at $ED00
ioinit_body:
        lda #$7F
        sta CIA1_ICR               ; mask every CIA interrupt
        sta CIA2_ICR
        sta CIA1_PRA
        lda #$08                ; stop the timers (one-shot)
        sta CIA1_CRA
        sta CIA2_CRA
        sta CIA1_CRB
        sta CIA2_CRB
        ldx #$00
        stx CIA1_DDRB               ; port B of CIA 1: input
        stx CIA2_DDRB
        stx SID_VOLUME               ; SID volume 0
        dex
        stx CIA1_DDRA               ; port A of CIA 1: output
        lda #$07
        sta CIA2_PRA               ; VIC bank 0
        lda #$3F
        sta CIA2_DDRA
        lda #$E7
        sta CPU_PORT
        lda #$2F
        sta CPU_DDR
settimer:
        lda PALNTS              ; 1/60 s from the clock of the machine
        beq @ntsc
        lda #<16421             ; PAL: 985248 Hz / 60
        sta CIA1_TALO
        lda #>16421
        jmp @start
@ntsc:  lda #<17045             ; NTSC: 1022727 Hz / 60
        sta CIA1_TALO
        lda #>17045
@start: sta CIA1_TAHI
        lda #$81
        sta CIA1_ICR               ; timer A interrupt on
        lda CIA1_CRA
        and #$80
        ora #$11                ; load and start timer A, continuous
        sta CIA1_CRA
        rts

ramtas_body:
        lda #$00
        tay
@clear: sta $0200,y
        sta $0300,y
        cpy #2
        bcc :+
        sta $0000,y             ; $0002-$00FF
:       iny
        bne @clear
        ldx #<$033C
        ldy #>$033C
        stx TAPE1
        sty TAPE1+1
        lda #$00                ; test from $0400 up, byte by byte, keeping
        sta MEMTEST             ; each byte's contents
        lda #$04
        sta MEMTEST+1
        ldy #0
@test:  lda (MEMTEST),y
        tax
        lda #$55
        sta (MEMTEST),y
        cmp (MEMTEST),y
        bne @top
        lda #$AA
        sta (MEMTEST),y
        cmp (MEMTEST),y
        bne @top
        txa
        sta (MEMTEST),y
        iny
        bne @test
        inc MEMTEST+1
        bne @test
@top:   sty MEMHI               ; first address that is not RAM
        lda MEMTEST+1
        sta MEMHI+1
        lda #$08
        sta MEMSTR+1
        lda #$04
        sta HIBASE
        rts

restor_body:
        ldy #$1F
:       lda kvectab,y
        sta C64_CINV,y
        dey
        bpl :-
        rts

cint_body:
        ldx #$2E
:       lda victab,x
        sta VIC,x
        dex
        bpl :-
        lda #3
        sta DFLTO               ; output to the screen
        lda #0
        sta DFLTN               ; input from the keyboard
        lda #10
        sta XMAX                ; keyboard buffer size
        lda #$0E
        sta COLOR               ; light blue text
        lda #0                  ; clear 25 lines of 40 with the text colour
        sta PNT
        sta USER
        lda HIBASE
        sta PNT+1
        lda #$D8
        sta USER+1
        ldx #25
@row:   ldy #39
@cell:  lda #$20
        sta (PNT),y
        lda COLOR
        sta (USER),y
        dey
        bpl @cell
        clc
        lda PNT
        adc #40
        sta PNT
        bcc :+
        inc PNT+1
:       clc
        lda USER
        adc #40
        sta USER
        bcc :+
        inc USER+1
:       dex
        bne @row
        lda #0                  ; home
        sta PNT
        sta USER
        sta PNTR
        sta TBLX
        lda HIBASE
        sta PNT+1
        lda #$D8
        sta USER+1
@wait:  lda VIC_RASTER               ; line $137 only exists on PAL
        bne @wait
        lda VIC_IRQ
        and #$01
        sta PALNTS
        jmp settimer

; Z = 1 when $8004-$8008 hold the autostart signature.
cbm80_body:
        ldx #5
:       lda cbm80sig-1,x
        cmp $8003,x
        bne :+
        dex
        bne :-
:       rts

cbm80sig:
        .byte $C3, $C2, $CD, $38, $30

victab: .byte 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0   ; $D000 sprites
        .byte 0, $9B, $37, 0, 0, 0, $08, 0                      ; $D010
        .byte $14, $0F, 0, 0, 0, 0, 0, 0                        ; $D018
        .byte $0E, $06, 1, 2, 3, 0, 0, 0                        ; $D020
        .byte 0, 0, 0, 0, 0, 0, 0                               ; $D028-$D02E

kvectab:
        .word irqdef, C64_BRK_DEFAULT, nmidef
        .word OPEN_DEFAULT, CLOSE_DEFAULT, CHKIN_DEFAULT, CHKOUT_DEFAULT
        .word CLRCHN_DEFAULT, CHRIN_DEFAULT, CHROUT_DEFAULT, STOP_DEFAULT
        .word GETIN_DEFAULT, CLALL_DEFAULT, C64_BRK_DEFAULT, LOAD_DEFAULT, SAVE_DEFAULT

bvectab:
        .word BERROR_DEFAULT, BMAIN_DEFAULT, BCRNCH_DEFAULT
        .word BQPLOP_DEFAULT, BGONE_DEFAULT, BEVAL_DEFAULT

; KERNAL reset (fixed $FCE2, the target of the reset vector).
at C64_KERNAL_RESET
reset:  ldx #$FF
        sei
        txs
        cld
        jsr cbm80
        bne @basic
        jmp ($8000)
@basic: stx VIC_CTRL2
        jsr ioinit
        jsr ramtas
        jsr restor
        jsr cint
        cli
        jmp ($A000)

at C64_CBM80_CHECK
cbm80:  jmp cbm80_body
at C64_RESTOR_BODY
restor: jmp restor_body
at C64_RAMTAS_BODY
ramtas: jmp ramtas_body
at C64_IOINIT_BODY
ioinit: jmp ioinit_body

; NMI entry (fixed $FE43) and the default handler (fixed $FE47): a RESTORE
; with an autostart cartridge goes to its warm start; otherwise, and for
; CIA 2 interrupts, the registers are restored.
at C64_NMI_ENTRY
nmi:    sei
        jmp ($0318)
nmidef: pha
        txa
        pha
        tya
        pha
        lda #$7F
        sta CIA2_ICR
        ldy CIA2_ICR
        bmi @exit
        jsr cbm80
        bne @exit
        jmp ($8002)
@exit:  jmp irqexit

; IRQ and BRK entry: BRK is told apart by bit 4 of the stacked P (fixed $FF48).
at C64_IRQ_ENTRY
irq:    pha
        txa
        pha
        tya
        pha
        tsx
        lda $0104,x
        and #$10
        beq :+
        jmp ($0316)
:       jmp ($0314)

at C64_CINT_BODY
cint:   jmp cint_body

; The jump table entries that are modelled.
at CINT
        jmp cint
        jmp ioinit
        jmp ramtas
        jmp restor

at $FFFA
        .word nmi, reset, irq
