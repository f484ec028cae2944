; The test machine's own stand-in for the BASIC and KERNAL ROMs. It models
; what cartridge code relies on while it starts up, reads keys and hands
; over: the hardware vectors, the KERNAL reset with its autostart check,
; IOINIT, RAMTAS, RESTOR and CINT, the interrupt entries, the keyboard (the
; IRQ's jiffy clock and STOP key, SCNKEY with its decode tables and key
; repeat, the buffer, GETIN, STOP), PLOT, SETLFS, SETNAM, READST, the LOAD
; entry, the vectored jump-table entries, and the BASIC pieces that prepare,
; clear and relink a program before it is run. Everything else is left as
; the fill byte $02, so that a jump there ends the run with an event naming
; the address; the machine serves some of those addresses in C++ (see
; machine/c64/c64_rom_points.cpp) and checks the BASIC state at the hand-over
; points. The addresses placed with `at` are fixed: programs call them, or
; the reference names them (tables included).

.include "rom_at.inc"
.include "kernal.inc"
.include "c64_io.inc"
.include "keyboard.inc"
.include "editor.inc"
.include "jump_table.inc"
.include "basic.inc"

; Default targets of the vectors RESTOR sets ($0314-$0333). Those without
; 6502 code here are points the machine names or serves in C++.
OPEN_DEFAULT   = $F34A
CLOSE_DEFAULT  = $F291
CHKIN_DEFAULT  = $F20E
CHKOUT_DEFAULT = $F250
CLRCHN_DEFAULT = $F333
CHRIN_DEFAULT  = $F157
CHROUT_DEFAULT = $F1CA
STOP_DEFAULT   = $F6ED
GETIN_DEFAULT  = $F13E
CLALL_DEFAULT  = $F32F
LOAD_DEFAULT   = $F4A5
SAVE_DEFAULT   = $F5ED
; Default targets of the BASIC vectors $E453 sets ($0300-$030B).
BERROR_DEFAULT = $E38B
BMAIN_DEFAULT  = $A483
BCRNCH_DEFAULT = $A57C
BQPLOP_DEFAULT = $A71A
BGONE_DEFAULT  = $A7E4
BEVAL_DEFAULT  = $AE86
; What $E3BF points the USR function and the two number-conversion
; vectors ($03/$04, $05/$06) at: unmodelled points.
USR_DEFAULT    = $B248
FLTINT_DEFAULT = $B1AA
INTFLT_DEFAULT = $B391

; Fixed places of this ROM's own tables and routines.
BVECTAB    = $E447      ; the BASIC vector defaults, copied by $E453
PLOT_BODY  = $E50A
TAKEKEY    = $E5B4      ; A = the first key of the buffer, the rest moves down
SCNKEY_BODY = $EA87
NEWKEY     = $EAE0      ; where a decode routine ($028F) goes on
KEYLOG_DEFAULT = $EB48
KEYTABS    = $EB79      ; pointers to the four decode tables
TAB_NORMAL = $EB81
TAB_SHIFT  = $EBC2
TAB_CBM    = $EC03
TAB_CTRL   = $EC78
VICTAB     = $ECB9      ; CINT's values for $D000-$D02E
LOAD_ENTRY = $F49E
UDTIM_BODY = $F69B
KVECTAB    = $FD30      ; the defaults RESTOR copies to $0314-$0333
SETNAM_BODY = $FDF9
SETLFS_BODY = $FE00
READST_BODY = $FE07

TOKEN_SYS  = $9E        ; the BASIC token of SYS
CHRGET_ENTRY  = C64_CHRGET        ; for the interpreter loop (basic.inc)
LINNUM        = C64_LINNUM
READY_ENTRY   = C64_BASIC_READY
EXECUTE_ENTRY = C64_BASIC_EXECUTE

; Key numbers (column * 8 + row) of the keys that change the decoding.
KEY_LSHIFT = $0F
KEY_RSHIFT = $34
KEY_CTRL   = $3A
KEY_CBM    = $3D
KEY_NONE   = $40
; Key repeat: jiffies before the first repeat and between repeats.
REPEAT_FIRST = 16
REPEAT_NEXT  = 4
NO_CHAR    = $FF        ; a decode table entry that gives no key code
CHARSET_REG = VIC_MEMORY ; SHIFT + C= flips the character set here
CHARSET_BIT = $02
KEY_START_TABLE = TAB_NORMAL
KEY_COLUMNS = CIA1_PRA  ; CIA 1 port A drives the columns, port B reads the rows
KEY_ROWS    = CIA1_PRB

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
ADRAY1 = $03    ; number conversion vectors
ADRAY2 = $05
MEMUSS = $C3    ; LOAD's address for secondary address 0
TAPE1  = $B2
MEMTEST = $C1   ; RAM test pointer
PNT    = C64_PNT
PNTR   = C64_PNTR
TBLX   = C64_TBLX
USER   = C64_USER
KEYTAB = C64_KEYTAB
LSTX   = C64_LSTX
SFDX   = C64_SFDX
NDX    = C64_NDX
KEYD   = C64_KEYD
STKEY  = C64_STKEY
TIME   = C64_TIME
MEMSTR = C64_MEMSTR
MEMHI  = C64_MEMHI
HIBASE = C64_HIBASE
COLOR  = C64_COLOR
XMAX   = C64_XMAX
RPTFLG = C64_RPTFLG
KOUNT  = C64_KOUNT
DELAY  = C64_DELAY
SHFLAG = C64_SHFLAG
LSTSHF = C64_LSTSHF
KEYLOG = C64_KEYLOG
MODE   = C64_MODE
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
relink: basic_relink

; TXTPTR = TXTTAB - 1, then CLR: every file closed through ($032C), the
; DATA pointer at TXTTAB - 1, the string descriptor stack empty, no
; variables or arrays (ARYTAB = STREND = VARTAB), no strings (FRETOP =
; MEMSIZ); the stack restarts at $FA below the caller's return address
; (fixed $A659).
at C64_BASIC_RUNCLR
runclr: sec
        lda TXTTAB
        sbc #1
        sta TXTPTR
        lda TXTTAB+1
        sbc #0
        sta TXTPTR+1
        jsr CLALL_ENTRY
        lda TXTPTR
        sta C64_DATPTR
        lda TXTPTR+1
        sta C64_DATPTR+1
        lda #C64_TEMPST
        sta C64_TEMPPT
        basic_clear

; The interpreter loop (fixed $A7AE), as far as programs that start
; themselves need it: from TXTPTR, which points at the 0 before a line
; (TXTTAB - 1 after $A659), each line whose statement is SYS with a
; decimal address calls that address; when the call returns and the line
; ends there, the next line follows. The end of the program goes to READY.
; Any other statement (or a SYS whose address is not a plain number up to
; 65535) goes to the execute point, which this ROM does not model. The
; machine stops at $A7AE before this runs (a hand-over); a run that goes
; on past it runs it. (The body lies below $A71A, a point left unmodelled.)
runloop_body:
        basic_runloop
.assert * <= BQPLOP_DEFAULT, error, "the interpreter loop runs into $A71A"
at C64_BASIC_RUNLOOP
        jmp runloop_body

; --------------------------------------------------------------- KERNAL
.segment "KERNAL"
.org $E000

; CHRGET as $E3BF copies it to $73: TXTPTR ($7A/$7B) is the operand of the
; LDA at $79 (CHRGOT). It steps to the next character, skips blanks and
; returns it in A with carry clear for a digit and Z = 1 for ':' or 0.
at $E3A2
chrget_src:
.org C64_CHRGET
chrget: inc TXTPTR
        bne chrgot
        inc TXTPTR+1
chrgot: lda $FFFF               ; the address is TXTPTR
        cmp #':'
        bcs @done               ; ':' and above: not a digit (Z for ':')
        cmp #' '
        beq chrget              ; a blank: the next one
        eor #'0'                ; the digits become 0-9 ...
        cmp #10                 ; ... carry clear for them
        eor #'0'                ; A back, Z = 1 for 0
@done:  rts
CHRGET_LEN = * - chrget
.org chrget_src + CHRGET_LEN
.assert CHRGET_LEN = 24, error, "CHRGET is $73-$8A"
.assert chrgot = C64_CHRGOT, error, "CHRGOT is $79"

; BASIC start-up: CHRGET to $73, the USR and number-conversion vectors,
; TXTTAB from the bottom of memory with a 0 before the first line, MEMSIZ
; and FRETOP from the top (fixed $E3BF).
at C64_BASIC_INIT
binit:  jmp binit_body

; The BASIC vectors (fixed $E447) and their copy to $0300-$030B (fixed $E453).
at BVECTAB
bvectab:
        .word BERROR_DEFAULT, BMAIN_DEFAULT, BCRNCH_DEFAULT
        .word BQPLOP_DEFAULT, BGONE_DEFAULT, BEVAL_DEFAULT
at C64_BASIC_VECS
bvecs:  ldx #11
:       lda bvectab,x
        sta C64_IERROR,x
        dex
        bpl :-
        rts

; PLOT (fixed $E50A): carry set reads the cursor (X = row, Y = column);
; carry clear sets it from X and Y with the line pointers of that row on
; the screen ($0288) and in colour RAM. A is kept.
at PLOT_BODY
        editor_plot HIBASE

; CINT's first step (fixed $E5A0): the VIC registers, output to the screen
; and input from the keyboard.
at C64_VIC_INIT
vic_init:
        ldx #$2E
:       lda victab,x
        sta VIC,x
        dex
        bpl :-
        lda #3
        sta DFLTO               ; output to the screen
        lda #0
        sta DFLTN               ; input from the keyboard
        rts

; takekey (fixed $E5B4): A = the first key in the buffer, which moves down
; one (keyboard.inc).
at TAKEKEY
        key_take

; Default IRQ handler (fixed $EA31): the jiffy clock and the STOP key, the
; keyboard scan, then acknowledge CIA 1 (fixed $EA7E) and restore the
; registers the IRQ entry saved (fixed $EA81).
at C64_IRQ_DEFAULT
irqdef: jsr UDTIM
        jsr scnkey
        jmp irqack
at C64_IRQ_ACK
irqack: lda CIA1_ICR
at C64_IRQ_EXIT
irqexit:
        pla
        tay
        pla
        tax
        pla
        rti

; SCNKEY (fixed $EA87): with no key down at all (every column selected,
; no row down) it ends at once: no modifier, no key (SFDX and LSTX $40),
; the table pointer and the decode routine left alone. Else it walks the
; eight columns, rows 0-7 of each, reading every column until two reads
; agree. SHIFT (either), C= and CTRL set bits 0, 1 and 2 of SHFLAG; the
; last other key down goes to SFDX. The decode pointer starts at the
; unshifted table; then JMP ($028F). Leaves column 7 (the STOP key's)
; selected (keyboard.inc).
at SCNKEY_BODY
scnkey: lda #0
        sta KEY_COLUMNS
        lda KEY_ROWS
        cmp #$FF
        bne @scan
        jmp nokeys
@scan:  key_scan
        jmp (KEYLOG)

; Where a decode routine goes on (fixed $EAE0): the code of key SFDX in
; the table at KEYTAB goes to the buffer when the key is new or repeats
; (keyboard.inc).
at NEWKEY
        key_new

; The default decode routine (fixed $EB48): SHIFT+C= switches the
; character set ($D018 bit 1) once per press unless MODE bit 7 is set; the
; table is CTRL's when CTRL is down, else C='s when C= is down, else
; SHIFT's when SHIFT is down, else the unshifted one.
at KEYLOG_DEFAULT
keylog: key_log

; The decode tables: one code per key number (column * 8 + row of the
; matrix), then one for "no key". NO_CHAR where a key gives no code
; (SHIFT, C= and CTRL themselves, and the combinations the reference
; gives no code for).
at KEYTABS
        .word TAB_NORMAL, TAB_SHIFT, TAB_CBM, TAB_CTRL
at TAB_NORMAL
        ;      DEL  RETURN CRSR> F7   F1   F3   F5   CRSRv
        .byte $14, $0D, $1D, $88, $85, $86, $87, $11
        ;      3    W    A    4    Z    S    E    LSHIFT
        .byte $33, $57, $41, $34, $5A, $53, $45, NO_CHAR
        ;      5    R    D    6    C    F    T    X
        .byte $35, $52, $44, $36, $43, $46, $54, $58
        ;      7    Y    G    8    B    H    U    V
        .byte $37, $59, $47, $38, $42, $48, $55, $56
        ;      9    I    J    0    M    K    O    N
        .byte $39, $49, $4A, $30, $4D, $4B, $4F, $4E
        ;      +    P    L    -    .    :    @    ,
        .byte $2B, $50, $4C, $2D, $2E, $3A, $40, $2C
        ;      POUND *   ;    HOME RSHIFT =  UP^  /
        .byte $5C, $2A, $3B, $13, NO_CHAR, $3D, $5E, $2F
        ;      1    <-   CTRL 2    SPACE C=  Q    STOP
        .byte $31, $5F, NO_CHAR, $32, $20, NO_CHAR, $51, $03
        .byte NO_CHAR
at TAB_SHIFT
        ;      INST SHIFT-RETURN CRSR< F8 F2 F4  F6   CRSR^
        .byte $94, $8D, $9D, $8C, $89, $8A, $8B, $91
        .byte NO_CHAR, $D7, $C1, NO_CHAR, $DA, $D3, $C5, NO_CHAR
        .byte NO_CHAR, $D2, $C4, NO_CHAR, $C3, $C6, $D4, $D8
        .byte NO_CHAR, $D9, $C7, NO_CHAR, $C2, $C8, $D5, $D6
        .byte NO_CHAR, $C9, $CA, NO_CHAR, $CD, $CB, $CF, $CE
        .byte NO_CHAR, $D0, $CC, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR
        ;      CLR
        .byte NO_CHAR, NO_CHAR, NO_CHAR, $93, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR
        .byte NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR, $D1, NO_CHAR
        .byte NO_CHAR
at TAB_CBM
        .res 65, NO_CHAR

at TAB_CTRL
        .res 65, NO_CHAR

at VICTAB
victab: .byte 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0   ; $D000 sprites
        .byte 0, $9B, $37, 0, 0, 0, $08, 0                      ; $D010
        .byte $14, $0F, 0, 0, 0, 0, 0, 0                        ; $D018
        .byte $0E, $06, 1, 2, 3, 0, 0, 0                        ; $D020
        .byte 0, 0, 0, 0, 0, 0, 0                               ; $D028-$D02E

; The rest of the keyboard logic (keyboard.inc).
        key_down
        key_repeats $00, $02, $07, $3C  ; INST/DEL, CRSR left/right, CRSR up/down, SPACE
        key_put
        key_tabsel                      ; the KEYTABS offset for each SHFLAG value

; GETIN (fixed $F13E, the default of $032A): from the keyboard (input
; device 0) A = the first key of the buffer, which moves down, or 0 when
; it is empty; N and Z follow A, carry is clear, X changes; a key taken
; leaves interrupts on. Another input device goes to CHRIN's default.
at GETIN_DEFAULT
getin:  lda DFLTN
        bne @other
        lda NDX
        beq @none
        sei
        jsr takekey
        cli
        clc
        and #$FF
        rts
@none:  clc
        rts
@other: jmp CHRIN_DEFAULT

; The LOAD entry (fixed $F49E): X/Y to MEMUSS, then JMP ($0330) with A
; (0 load, 1 verify), which the routine there puts into LOADVF.
at LOAD_ENTRY
        jmp load_body

; UDTIM (fixed $F69B): counts the jiffy clock $A0-$A2 up and keeps the STOP
; key's column (column 7, read until two reads agree) in STKEY.
at UDTIM_BODY
udtim:  inc TIME+2
        bne :+
        inc TIME+1
        bne :+
        inc TIME
:       lda #$7F
        sta CIA1_PRA
:       lda CIA1_PRB
        cmp CIA1_PRB
        bne :-
        sta STKEY
        rts

; STOP (fixed $F6ED, the default of $0328): Z = 1 when STKEY shows RUN/STOP
; as the only key down in its column; then also CLRCHN and an empty
; keyboard buffer (keyboard.inc).
at STOP_DEFAULT
stop:   key_stop

; SCNKEY's end when no key is down at all.
nokeys: lda #KEY_NONE
        sta SFDX
        sta LSTX
        lda #0
        sta SHFLAG
        sta LSTSHF
        lda #$7F
        sta KEY_COLUMNS
        rts

; Routine bodies (their fixed entries jump here).
at $F800
binit_body:
        ldx #CHRGET_LEN - 1
:       lda chrget_src,x
        sta C64_CHRGET,x
        dex
        bpl :-
        lda #$4C                ; JMP
        sta C64_USRPOK
        lda #<USR_DEFAULT
        sta C64_USRPOK+1
        lda #>USR_DEFAULT
        sta C64_USRPOK+2
        lda #<FLTINT_DEFAULT
        sta ADRAY1
        lda #>FLTINT_DEFAULT
        sta ADRAY1+1
        lda #<INTFLT_DEFAULT
        sta ADRAY2
        lda #>INTFLT_DEFAULT
        sta ADRAY2+1
        lda #$03                ; the string descriptor's length, and cells
        sta $53                 ; the real one clears
        lda #0
        sta $68
        sta $13
        sta $18
        ldx #$19                ; the string descriptor stack is empty
        stx C64_TEMPPT
        ldx #$01                ; the real one stores 1 into $01FC/$01FD
        stx $01FD               ; (a return address there is lost)
        stx $01FC
        ldx MEMSTR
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

; CINT: the VIC registers, output to the screen and input from the
; keyboard, the keyboard's buffer size, decode routine and table, no key
; down, the repeat delays, light blue text, the screen cleared in that
; colour and the cursor home; then it waits for raster line 0, takes PAL or
; NTSC from whether line $137 was reached, and sets the IRQ timer for it.
cint_body:
        jsr vic_init
        lda #10
        sta XMAX                ; keyboard buffer size
        key_init_decode
        key_init
        lda #$0E
        sta COLOR               ; light blue text
        lda #0                  ; clear 25 lines of 40 with the text colour
        sta PNT
        sta USER
        lda HIBASE
        sta PNT+1
        lda #>COLOUR_RAM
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
        ldx #0                  ; home
        ldy #0
        clc
        jsr plot
@wait:  lda VIC_RASTER          ; line $137 only exists on PAL
        bne @wait
        lda VIC_IRQ
        and #$01
        sta PALNTS
        jmp settimer

load_body:
        stx MEMUSS
        sty MEMUSS+1
        jmp (C64_ILOAD)         ; load (0) or verify still in A

cbm80sig:
        .byte $C3, $C2, $CD, $38, $30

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

; Z = 1 when $8004-$8008 hold the autostart signature (fixed $FD02).
at C64_CBM80_CHECK
cbm80:  ldx #5
:       lda cbm80sig-1,x
        cmp $8003,x
        bne :+
        dex
        bne :-
:       rts

; RESTOR (fixed $FD15): the 16 default vectors of the table at $FD30 to
; $0314-$0333.
at C64_RESTOR_BODY
restor: ldy #$1F
:       lda kvectab,y
        sta C64_CINV,y
        dey
        bpl :-
        rts
at KVECTAB
kvectab:
        .word C64_IRQ_DEFAULT, C64_BRK_DEFAULT, C64_NMI_DEFAULT
        .word OPEN_DEFAULT, CLOSE_DEFAULT, CHKIN_DEFAULT, CHKOUT_DEFAULT
        .word CLRCHN_DEFAULT, CHRIN_DEFAULT, CHROUT_DEFAULT, STOP_DEFAULT
        .word GETIN_DEFAULT, CLALL_DEFAULT, C64_BRK_DEFAULT, LOAD_DEFAULT, SAVE_DEFAULT

at C64_RAMTAS_BODY
ramtas: jmp ramtas_body
at C64_IOINIT_BODY
ioinit: jmp ioinit_body

; SETNAM (fixed $FDF9), SETLFS (fixed $FE00) and READST (fixed $FE07).
at SETNAM_BODY
        sta C64_FNLEN
        stx C64_FNADR
        sty C64_FNADR+1
        rts
at SETLFS_BODY
        sta C64_LA
        stx C64_FA
        sty C64_SA
        rts
at READST_BODY
        lda C64_STATUS
        rts

; NMI entry (fixed $FE43) and the default handler (fixed $FE47): a RESTORE
; with an autostart cartridge goes to its warm start; otherwise, and for
; CIA 2 interrupts, the registers are restored.
at C64_NMI_ENTRY
nmi:    sei
        jmp (C64_NMINV)
at C64_NMI_DEFAULT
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
        jmp (C64_CBINV)
:       jmp (C64_CINV)

at C64_CINT_BODY
cint:   jmp cint_body

; The jump table entries that are modelled (jump_table.inc).
        kernal_jump_table C64_IOPEN, cint, ioinit, ramtas, restor, scnkey, LOAD_ENTRY, udtim, plot

at $FFFA
        .word nmi, reset, irq
