; The test machine's own stand-in for the 264's BASIC 3.5 and KERNAL ROMs
; (C16, Plus/4). It models what a function ROM or a cartridge relies on
; while it starts up, reads keys and hands over: the reset with its first
; poll of the function ROMs, IOINIT, RAMTAS with the RAM size test, RESTOR
; and CINT, BASIC's start-up that calls every function ROM through PHENIX,
; the TED raster interrupt with the jiffy clock and the keyboard scan, the
; function keys' strings, GETIN, STOP, PLOT, SETLFS, SETNAM, READST, the LOAD
; entry, the vectored jump-table entries, the IRQ return that restores the
; caller's ROMs, and the BASIC pieces that prepare, clear and relink a
; program before it runs. Everything else is left as the fill byte $02, so
; that a jump there ends the run with an event naming the address; the
; machine serves some of those addresses in C++ (machine/264/264_rom.cpp)
; and checks the BASIC state at the hand-over points. The addresses placed
; with `at` are fixed: programs call them, or the reference names them.

; Put the next byte at `addr`, filling the gap; stops on an overlap.
.macro at addr
  .if * > addr
    .error "routine runs into a fixed address"
  .endif
  .res addr - *, $02
.endmacro

.include "kernal.inc"
.include "264_io.inc"
.include "keyboard.inc"
.include "jump_table.inc"
.include "basic.inc"

; Default targets of the vectors RESTOR sets ($0312-$0331). Those without
; 6502 code here are points the machine names or serves in C++.
OPEN_DEFAULT   = $EE00
CLOSE_DEFAULT  = $EE08
CHKIN_DEFAULT  = $EE10
CHKOUT_DEFAULT = $EE18
CLRCHN_DEFAULT = $EE20
CHRIN_DEFAULT  = $EE28
CHROUT_DEFAULT = $EE30
STOP_DEFAULT   = $EE38
STOP_BODY      = $EE50      ; behind the served CLALL ($EE40) and LOAD ($EE48)
CLALL_DEFAULT  = $EE40
LOAD_DEFAULT   = $EE48
SAVE_DEFAULT   = $EE50
BRK_DEFAULT    = $F44C      ; the machine-language monitor
MONITOR        = $F445
; Default targets of the BASIC vectors ($0300-$030B): the main loop's is
; BASIC 3.5's ($8712, where READY's JMP ($0302) at $870F goes); the others
; are this ROM's unmodelled points.
BERROR_DEFAULT = $8690
BMAIN_DEFAULT  = $8712
BCRNCH_DEFAULT = $8956
BQPLOP_DEFAULT = $8B6E
BGONE_DEFAULT  = $8C00
BEVAL_DEFAULT  = $9400

; Fixed places of the KERNAL's routines and tables.
IRQ_DISPATCH = $CE00        ; BRK or IRQ
UDTIM_BODY   = $CEF0
UD60         = $CF11        ; the STOP key's column into STKEY
SPKPAT       = $CFA6        ; (the speech chip is not modelled)
CHARS        = $D000        ; the character generator stand-in
CINT_BODY    = $D84E
LP2          = $D8C1        ; hands out a function key's string or a buffered key
SCNKEY_BODY  = $DB11
KEYLOG_DEFAULT = $DB7A
KEYTABS      = $E01E        ; pointers to the four decode tables
TAB_NORMAL   = $E026
TAB_SHIFT    = $E067
TAB_CBM      = $E0A8
TAB_CTRL     = $E0E9
START        = $F2A4
RESTOR_BODY  = $F2CE
KVECTAB      = $F2EB        ; the defaults RESTOR copies to $0312-$0331
IOINIT_BODY  = $F30B
TEDTAB       = $F338        ; IOINIT's values for $FF00-$FF19
RAMTAS_BODY  = $F352
SETNAM_BODY  = $F40C
SETLFS_BODY  = $F413
READST_BODY  = $F41C
PHENIX_BODY  = $FC59
DBLX         = $FC7B        ; the bank latch offset of each slot's two ROMs
BANKING      = $FCF1        ; the banking jump table
BVECTAB      = $8100        ; the BASIC vector defaults
CHRGET_SOURCE = $8180       ; CHRGET as BASIC's start copies it to $0473
CHRGET_LENGTH = 39
FETCH_SOURCE = $81B0        ; the fetch routine it copies to $04A5
FETCH_LENGTH = 11
LINK_FETCH   = C264_FETCH + FETCH_LENGTH  ; the fetch routine of the relink pointer
FKEY_FETCH   = $07D9        ; where RAMTAS puts its RAM fetch routine

TOKEN_SYS     = $9E         ; the BASIC token of SYS
CHRGET_ENTRY  = C264_CHRGET   ; for the interpreter loop (basic.inc)
READY_ENTRY   = C264_BASIC_READY
EXECUTE_ENTRY = BGONE_DEFAULT

; Cells this ROM keeps for itself (the reference does not name them).
LINNUM = $14        ; the SYS address the interpreter loop reads
TIME   = $A3        ; jiffy clock, high to low
VERCK  = $93        ; LOAD: 0 load, 1 verify
MEMUSS = $B4        ; LOAD: the address for secondary address 0
LSTX   = $C5        ; key number of the last scan
PNTR   = $CA        ; the cursor's column (PLOT)
TBLX   = $CD        ; the cursor's row
KEYTAB = $C8        ; decode table of this scan
FETPTR = $BE        ; the pointer of the RAM fetch routines
LINKP  = $22        ; relink pointer
LINKHI = $24
KOUNT  = $0541      ; scans between repeats, counting down
DELAY  = $0542      ; scans before the first repeat, counting down
KEY_FLIP_TIMER = $0544  ; scans until SHIFT + C= may flip the set again, halved each scan
FRAMES = $05F5      ; frames up to the one that ticks the clock twice

; The documented cells.
TXTTAB = C264_TXTTAB
VARTAB = C264_VARTAB
ARYTAB = C264_ARYTAB
STREND = C264_STREND
FRETOP = C264_FRETOP
MEMSIZ = C264_MEMSIZ
TXTPTR = C264_TXTPTR
RUNMOD = C264_RUNMOD
MSGFLG = C264_MSGFLG
STATUS = C264_STATUS
STKEY  = C264_STKEY
POLLX  = C264_POLLX
DFLTN  = C264_DFLTN
DFLTO  = C264_DFLTO
SFDX   = C264_SFDX
NDX    = C264_NDX
CURBNK = C264_CURBNK
KEYD   = C264_KEYD
MEMTOP = C264_MEMTOP
COLOR  = C264_COLOR
HIBASE = C264_HIBASE
XMAX   = C264_XMAX
RPTFLG = C264_RPTFLG
SHFLAG = C264_SHFLAG
KEYLOG = C264_KEYLOG
MODE   = C264_MODE
KYNDX  = C264_KYNDX
KEYIDX = C264_KEYIDX
KEYBUF = C264_KEYBUF
PKYBUF = C264_PKYBUF
PAT    = C264_PAT
DEJAVU = C264_DEJAVU

; The screen CINT clears, and its text colour.
SCREEN  = $0C00
ATTRIBS = $0800
TEXT_COLOUR = $10           ; hue 0, luminance 1
BASIC_START = $1001
TOP_64K = $FD00             ; MEMTOP with 64K: the I/O starts there
FIRST_LINE  = $A1           ; the raster compare lines of the two interrupts
SECOND_LINE = $CC
DEJAVU_MARK = $A5

; Key numbers (column * 8 + row) of the keys that change the decoding and
; of the keys that repeat by default.
KEY_LSHIFT = $0F
KEY_RSHIFT = $0F            ; both SHIFT keys are one place of the matrix
KEY_CTRL   = $3A
KEY_CBM    = $3D
KEY_NONE   = $40
KEY_DEL    = $00
KEY_DOWN   = $28
KEY_UP     = $2B
KEY_LEFT   = $30
KEY_RIGHT  = $33
KEY_SPACE  = $3C
REPEAT_FIRST = 16
REPEAT_NEXT  = 4
NO_CHAR    = $FF
CHARSET_REG = TED_CHARBASE  ; SHIFT + C= flips the character set here
CHARSET_BIT = $04
KEY_STRINGS = 1             ; function keys give their strings (key_string)

; The keyboard's lines: the latch $FD30 and a write of $FF08 select the
; columns, $FF08 reads the rows.
KEY_COLUMNS   = KEY_LATCH
KEY_ROW_LATCH = TED_KBD
KEY_ROWS      = TED_KBD
KEY_START_TABLE = TAB_NORMAL

; ---------------------------------------------------------------- BASIC
.segment "BASIC"
.org $8000
        jmp bcold               ; cold start (fixed)
at C264_BASIC_WARM + 3
        .byte 0, "CBM"          ; slot 0's header: "CBM" with the ID 0

; Cold start: the BASIC vectors, CHRGET and the fetch routines, TXTTAB and
; the top of memory, NEW; then every function ROM through PHENIX (from the
; stack as NEW's CLR restarts it, at $FA: PHENIX, which pushes the slot,
; calls them with S = $F5), and READY.
bcold:  jsr binitv
        jsr binitcz
        jsr C264_BASIC_NEW
        ldx #$FA
        txs
        jsr C264_PHENIX
        ldx #$FB
        txs
        jmp C264_BASIC_READY

; The BASIC vectors (fixed table).
at BVECTAB
bvectab:
        .word BERROR_DEFAULT, BMAIN_DEFAULT, BCRNCH_DEFAULT
        .word BQPLOP_DEFAULT, BGONE_DEFAULT, BEVAL_DEFAULT
binitv: ldx #11
:       lda bvectab,x
        sta C264_IERROR,x
        dex
        bpl :-
        rts

; CHRGET and the fetch routines to RAM; TXTTAB $1001 with a 0 before it;
; MEMSIZ and FRETOP from MEMTOP.
binitcz:
        ldx #CHRGET_LEN - 1
:       lda chrget_src,x
        sta C264_CHRGET,x
        dex
        bpl :-
        ldx #2 * FETCH_LEN - 1
:       lda fetch_src,x
        sta C264_FETCH,x
        dex
        bpl :-
        lda #<BASIC_START
        sta TXTTAB
        lda #>BASIC_START
        sta TXTTAB+1
        lda #0
        sta BASIC_START - 1
        lda MEMTOP
        sta MEMSIZ
        sta FRETOP
        lda MEMTOP+1
        sta MEMSIZ+1
        sta FRETOP+1
        rts

; CHRGET as it runs at $0473 (fixed source): it steps TXTPTR to the next character of the
; program text, reading it with the ROMs switched off (interrupts off for
; the moment), skips blanks and returns it in A with carry clear for a
; digit and Z = 1 for ':' or 0. X and Y are kept (Y in the byte behind it).
at CHRGET_SOURCE
chrget_src:
.org C264_CHRGET
chrget: inc TXTPTR
        bne chrgot
        inc TXTPTR+1
chrgot: sty chrget_y
        ldy #0
        sei
        sta TED_RAM_ON
        lda (TXTPTR),y
        sta TED_ROM_ON
        cli
        ldy chrget_y
        cmp #':'
        bcs @done               ; ':' and above: not a digit (Z for ':')
        cmp #' '
        beq chrget              ; a blank: the next one
        eor #'0'                ; the digits become 0-9 ...
        cmp #10                 ; ... carry clear for them
        eor #'0'                ; A back, Z = 1 for 0
@done:  rts
CHRGET_LEN = * - chrget
chrget_y:
.org chrget_src + CHRGET_LEN
.assert C264_CHRGET + CHRGET_LEN <= C264_FETCH, error, "CHRGET runs into the fetch routine"
.assert CHRGET_LEN = CHRGET_LENGTH, error, "the machine checks CHRGET_LENGTH bytes"

; The fetch routine as it runs at $04A5 (fixed source): A = the RAM byte
; at (FETPTR),Y under the ROMs; interrupts are on afterwards.
at FETCH_SOURCE
fetch_src:
.org C264_FETCH
fetch:  sei
        sta TED_RAM_ON
        lda (FETPTR),y
        sta TED_ROM_ON
        cli
        rts
FETCH_LEN = * - fetch
.org fetch_src + FETCH_LEN
.assert FETCH_LEN = FETCH_LENGTH, error, "the machine checks FETCH_LENGTH bytes"

; The same for the relink pointer as it runs behind it at $04B0: A = the
; RAM byte at (LINKP),Y, the flags by it.
link_fetch_src:
.org LINK_FETCH
        sei
        sta TED_RAM_ON
        lda (LINKP),y
        sta TED_ROM_ON
        cli
        rts
.org link_fetch_src + FETCH_LENGTH

; TXTPTR = TXTTAB - 1.
stxtpt: sec
        lda TXTTAB
        sbc #1
        sta TXTPTR
        lda TXTTAB+1
        sbc #0
        sta TXTPTR+1
        rts

; Relink the program lines from TXTTAB (fixed).
at C264_BASIC_LNKPRG
lnkprg: basic_relink

; NEW (fixed): an empty program at TXTTAB, VARTAB behind it, then RUNC.
at C264_BASIC_NEW
new:    lda #0
        tay
        sta (TXTTAB),y
        iny
        sta (TXTTAB),y
        clc
        lda TXTTAB
        adc #2
        sta VARTAB
        lda TXTTAB+1
        adc #0
        sta VARTAB+1
        jmp runc

; RUNC (fixed): TXTPTR = TXTTAB - 1, then CLEARC.
at C264_BASIC_RUNC
runc:   jsr stxtpt
        jmp clearc

; CLEARC (fixed): every file closed through ($032A), no variables or
; arrays (ARYTAB = STREND = VARTAB), no strings (FRETOP = MEMSIZ); the
; stack restarts at $FA below the caller's return address.
at C264_BASIC_CLEARC
clearc: jsr CLALL_ENTRY
        basic_clear

; The interpreter loop (fixed $8BDC), as far as programs that start
; themselves need it (basic.inc: a program whose lines are SYS calls). The
; machine stops here before it runs (a hand-over); a run that goes on past
; the stop runs it.
at C264_BASIC_NEWSTT
newstt: jmp runloop_body

; SETEXC (fixed): running a program (RUNMOD $80), no KERNAL messages.
at C264_BASIC_SETEXC
setexc: lda #$80
        sta RUNMOD
        lda #0
        sta MSGFLG
        rts

runloop_body:
        basic_runloop

; --------------------------------------------------------------- KERNAL
.segment "KERNAL"
.org $C000

; The reset after the first poll: IOINIT, RAMTAS (unless STOP is held
; and RAMTAS has run before), RESTOR, CINT; then the monitor if STOP is
; still held, else BASIC.
reset_body:
        jsr ioinit
        jsr UD60
        lda STKEY
        bmi @ram                ; STOP up
        lda DEJAVU
        cmp #DEJAVU_MARK
        beq @kept
@ram:   jsr ramtas
@kept:  jsr restor
        jsr cint
        jsr UD60
        lda STKEY
        bpl @monitor
        jmp C264_BASIC_COLD
@monitor:
        jmp MONITOR

; RAMTAS: clears $0002-$0101, $0200-$04FF and $0700-$07FF; finds the RAM
; size from where the reset stub written to $FFF6-$FFFD shows again
; ($3FF6: 16K, MEMTOP $3FF6; $7FF6: 32K, MEMTOP $7FF6; neither: 64K,
; MEMTOP $FD00); sets the function key strings and the RAM fetch routine;
; marks DEJAVU.
ramtas_body:
        lda #0
        tax
@clear: sta $0002,x
        sta $0200,x
        sta $0300,x
        sta $0400,x
        sta $0700,x
        inx
        bne @clear
        ldx #7
@stub:  lda gostrt,x            ; the ROM's bytes into the RAM below them
        sta gostrt,x
        dex
        bpl @stub
        ldx #7
@t16:   lda gostrt,x
        cmp gostrt - $C000,x
        bne @not16
        dex
        bpl @t16
        lda #<(gostrt - $C000)
        ldy #>(gostrt - $C000)
        bne @top
@not16: ldx #7
@t32:   lda gostrt,x
        cmp gostrt - $8000,x
        bne @is64
        dex
        bpl @t32
        lda #<(gostrt - $8000)
        ldy #>(gostrt - $8000)
        bne @top
@is64:  lda #<TOP_64K
        ldy #>TOP_64K
@top:   sta MEMTOP
        sty MEMTOP+1
        ldx #FKEYS_LEN - 1
:       lda fkeys,x
        sta KEYBUF,x
        dex
        bpl :-
        ldx #FETCHL_LEN - 1
:       lda fetchl_src,x
        sta FKEY_FETCH,x
        dex
        bpl :-
        lda #DEJAVU_MARK
        sta DEJAVU
        rts

; The function keys' strings: the lengths (F1, F2, F3, F4, F5, F6, F7,
; HELP), then the texts.
fkeys:  .byte 7, 6, 10, 7, 6, 4, 5, 5
        .byte "GRAPHIC", "DLOAD", $22, "DIRECTORY", $0D, "SCNCLR", $0D
        .byte "DSAVE", $22, "RUN", $0D, "LIST", $0D, "HELP", $0D
FKEYS_LEN = * - fkeys
; The codes of the keys with strings, in the order of the strings.
funtab: .byte $85, $89, $86, $8A, $87, $8B, $88, $8C

; The RAM fetch routine RAMTAS copies to $07D9: A = the RAM byte at
; (FETPTR),Y under the ROMs.
fetchl_src:
        sei
        sta TED_RAM_ON
        lda (FETPTR),y
        sta TED_ROM_ON
        cli
        rts
FETCHL_LEN = * - fetchl_src

; CINT: the screen at $0C00 with its attributes at $0800, cleared in the
; text colour $10; output to the screen, input from the keyboard; the
; keyboard buffer's size, the decode routine and table, no key down and
; no function key string pending, the repeat delays.
cint_body:
        lda #>SCREEN
        sta HIBASE
        lda #TEXT_COLOUR
        sta COLOR
        lda #10
        sta XMAX
        lda #0
        sta DFLTN
        sta RPTFLG
        sta MODE
        sta KYNDX
        sta NDX
        lda #3
        sta DFLTO
        key_init_decode
        key_init
        ldx #0
@clear: lda #' '
        sta SCREEN,x
        sta SCREEN + $100,x
        sta SCREEN + $200,x
        sta SCREEN + $2E8,x
        lda COLOR
        sta ATTRIBS,x
        sta ATTRIBS + $100,x
        sta ATTRIBS + $200,x
        sta ATTRIBS + $2E8,x
        inx
        bne @clear
        rts

; IOINIT: the processor port, and the TED's $FF00-$FF19 from the table in
; order (so that each timer's low byte comes before its high byte).
ioinit_body:
        lda #$0F
        sta $00
        lda #$08
        sta $01
        ldx #0
:       lda tedtab,x
        sta TED,x
        inx
        cpx #TEDTAB_LEN
        bne :-
        rts

; key_new's hook: the code X of a function key starts its string (unless
; one is still being handed out; a string of length 0 gives nothing):
; C = 1. Any other code: C = 0, X kept.
key_string:
        ldy #7
@find:  txa
        cmp funtab,y
        beq @fkey
        dey
        bpl @find
        clc
        rts
@fkey:  lda KYNDX
        bne @taken
        tya
        tax                     ; X = the string's number
        lda #0
        clc
@sum:   dey                     ; A = where it starts: the lengths before it
        bmi @set
        adc KEYBUF,y
        jmp @sum
@set:   sta KEYIDX
        lda KEYBUF,x
        sta KYNDX
@taken: sec
        rts

; PLOT (through $FFF0): carry set reads the cursor (X = row, Y = column),
; carry clear sets it from X and Y. (This ROM prints nothing: the cells
; are all there is of the cursor.)
plot:   bcc @set
        ldx TBLX
        ldy PNTR
        rts
@set:   stx TBLX
        sty PNTR
        rts

; Whether the held key Y repeats by default: INST/DEL, the four cursor
; keys and SPACE.
        key_repeats KEY_DEL, KEY_DOWN, KEY_UP, KEY_LEFT, KEY_RIGHT, KEY_SPACE

        key_down
        key_put
        key_tabsel
        key_take

; The IRQ after the entry (fixed $CE00): BRK is told apart by bit 4 of the
; stacked P.
at IRQ_DISPATCH
        tsx
        lda $0104,x
        and #$10
        beq :+
        jmp (C264_CBINV)
:       jmp (C264_CINV)

; The default IRQ handler (fixed $CE0E): acknowledges the raster
; interrupt; after the first one of the frame (line $A1) it sets the
; compare to the second ($CC) and returns, after the second it goes on
; through ($0312). Other interrupts return at once.
at C264_IRQ_DEFAULT
irqdef: lda TED_IRQ
        and #TED_IRQ_RASTER
        beq @exit
        sta TED_IRQ
        lda TED_RASTER_CMP
        cmp #SECOND_LINE
        beq @second
        lda #SECOND_LINE
        sta TED_RASTER_CMP
@exit:  jmp C264_IRQ_RETURN
@second:
        jmp (C264_ITIME)

; ITIME's default (fixed $CE42): the jiffy clock (twice every fifth frame,
; 60 ticks a second from 50 frames), then, with CURBNK 0 and interrupts
; on, the keyboard scan; the compare back to the first line.
at C264_ITIME_DEFAULT
itime:  jsr udtim
        dec FRAMES
        bpl :+
        lda #4
        sta FRAMES
        jsr udtim
:       lda CURBNK
        pha
        lda #0
        sta CURBNK
        cli
        jsr scnkey
        sei
        lda #FIRST_LINE
        sta TED_RASTER_CMP
        pla
        sta CURBNK
        jmp C264_IRQ_RETURN

; UDTIM (fixed $CEF0): counts the jiffy clock up, then UD60.
at UDTIM_BODY
udtim:  inc TIME+2
        bne :+
        inc TIME+1
        bne :+
        inc TIME
:       jmp UD60

; UD60 (fixed $CF11): the STOP key's column (column 7) into STKEY.
at UD60
        lda #$7F
        sta KEY_LATCH
        sta TED_KBD
        lda TED_KBD
        sta STKEY
        rts

at SPKPAT
        jmp C264_POLL

; The character generator stand-in (no Commodore glyphs): glyph g of each
; set is eight copies of g.
at CHARS
        .repeat 2
        .repeat 128, g
        .res 8, g
        .endrepeat
        .endrepeat

at CINT_BODY
cint:   jmp cint_body

; LP2 (fixed $D8C1): called by GETIN with interrupts off and a key or a
; string waiting: A = the next character of the function key string, else
; the first key of the buffer, which moves down; interrupts on, carry
; clear, N and Z from A.
at LP2
lp2:    lda KYNDX
        beq @key
        ldx KEYIDX
        inc KEYIDX
        dec KYNDX
        lda PKYBUF,x
        cli
        clc
        rts
@key:   jsr takekey
        cli
        clc
        rts

; SCNKEY (fixed $DB11; after the decode it halves the timer of SHIFT + C=)
; and the default decode routine (fixed $DB7A).
at SCNKEY_BODY
scnkey: key_scan
        jsr @log
        lsr KEY_FLIP_TIMER
        rts
@log:   jmp (KEYLOG)
at KEYLOG_DEFAULT
shflog: key_log
        key_new

; The decode tables: one code per key number (column * 8 + row of the
; matrix), then one for "no key". NO_CHAR where a key gives no code (SHIFT,
; C= and CTRL themselves, and the combinations the reference gives no code
; for).
at KEYTABS
        .word TAB_NORMAL, TAB_SHIFT, TAB_CBM, TAB_CTRL
at TAB_NORMAL
        ;      DEL  RETURN POUND HELP F1  F2   F3   @
        .byte $14, $0D, $5C, $8C, $85, $89, $86, $40
        ;      3    W    A    4    Z    S    E    SHIFT
        .byte $33, $57, $41, $34, $5A, $53, $45, NO_CHAR
        ;      5    R    D    6    C    F    T    X
        .byte $35, $52, $44, $36, $43, $46, $54, $58
        ;      7    Y    G    8    B    H    U    V
        .byte $37, $59, $47, $38, $42, $48, $55, $56
        ;      9    I    J    0    M    K    O    N
        .byte $39, $49, $4A, $30, $4D, $4B, $4F, $4E
        ;      DOWN P    L    UP   .    :    -    ,
        .byte $11, $50, $4C, $91, $2E, $3A, $2D, $2C
        ;      LEFT *    ;    RIGHT ESC =    +    /
        .byte $9D, $2A, $3B, $1D, $1B, $3D, $2B, $2F
        ;      1    HOME CTRL 2    SPACE C=  Q    STOP
        .byte $31, $13, NO_CHAR, $32, $20, NO_CHAR, $51, $03
        .byte NO_CHAR
at TAB_SHIFT
        ;      INST SHIFT-RETURN POUND F7 F4 F5  F6   @
        .byte $94, $8D, $A9, $88, $8A, $87, $8B, $BA
        .byte NO_CHAR, $D7, $C1, NO_CHAR, $DA, $D3, $C5, NO_CHAR
        .byte NO_CHAR, $D2, $C4, NO_CHAR, $C3, $C6, $D4, $D8
        .byte NO_CHAR, $D9, $C7, NO_CHAR, $C2, $C8, $D5, $D6
        .byte NO_CHAR, $C9, $CA, NO_CHAR, $CD, $CB, $CF, $CE
        ;      DOWN                UP
        .byte $11, $D0, $CC, $91, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR
        ;      LEFT           RIGHT ESC
        .byte $9D, NO_CHAR, NO_CHAR, $1D, $1B, NO_CHAR, NO_CHAR, NO_CHAR
        ;           CLR                                 Q    SHIFT-STOP
        .byte NO_CHAR, $93, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR, $D1, $83
        .byte NO_CHAR
at TAB_CBM
        .res 65, NO_CHAR
at TAB_CTRL
        .res 65, NO_CHAR

; GETIN (fixed $EBD9, the default of $0328): from the keyboard (input
; device 0): A = 0 and carry clear when no key and no string is waiting,
; else LP2 with interrupts off. Another input device goes to CHRIN's
; default.
at C264_GETIN_DEFAULT
getin:  lda DFLTN
        bne @other
        lda NDX
        ora KYNDX
        beq @none
        sei
        jmp LP2
@none:  clc
        rts
@other: jmp CHRIN_DEFAULT

; STOP (the default of $0326): Z = 1 when STKEY shows RUN/STOP down (and
; no other key of its column), then CLRCHN and an empty keyboard buffer, as
; the real one. Its body lies behind the served routines that follow.
at STOP_DEFAULT
stop:   jmp stop_body
at STOP_BODY
stop_body:
        key_stop

; The LOAD entry (fixed $F043): X/Y to MEMUSS, A (0 load, 1 verify) to
; VERCK, then JMP ($032E).
at C264_LOAD_ENTRY
        stx MEMUSS
        sty MEMUSS+1
        sta VERCK
        jmp (C264_ILOAD)

; The reset (fixed $F2A4): interrupts off, the stack, the poll (called:
; a function ROM of ID 1 runs with S = $FB), then the rest of the reset.
at START
        sei
        ldx #$FF
        txs
        cld
        jsr SPKPAT
        jmp reset_body

; RESTOR (fixed $F2CE): the 16 default vectors of the table at $F2EB to
; $0312-$0331.
at RESTOR_BODY
restor: ldy #$1F
:       lda kvectab,y
        sta C264_ITIME,y
        dey
        bpl :-
        rts
at KVECTAB
kvectab:
        .word C264_ITIME_DEFAULT, C264_IRQ_DEFAULT, BRK_DEFAULT
        .word OPEN_DEFAULT, CLOSE_DEFAULT, CHKIN_DEFAULT, CHKOUT_DEFAULT
        .word CLRCHN_DEFAULT, CHRIN_DEFAULT, CHROUT_DEFAULT, STOP_DEFAULT
        .word C264_GETIN_DEFAULT, CLALL_DEFAULT, BRK_DEFAULT, LOAD_DEFAULT, SAVE_DEFAULT

at IOINIT_BODY
ioinit: jmp ioinit_body

; IOINIT's TED values for $FF00-$FF19: timer 1 $39F1, timers 2 and 3 from
; 0; 25 rows, screen on; 40 columns, PAL; no key column; every source
; acknowledged; the raster interrupt only, at line $CC; the cursor off the
; screen; sound off; characters from ROM at $D000; the video matrix at
; $0800; the colours.
at TEDTAB
tedtab: .byte $F1, $39, $00, $00, $00, $00, $1B, $08
        .byte $FF, $FF, $02, SECOND_LINE, $FF, $FF, $00, $00
        .byte $00, $00, $04, $D0, $08, $71, $5B, $75
        .byte $77, $6E
TEDTAB_LEN = * - tedtab

at RAMTAS_BODY
ramtas: jmp ramtas_body

; SETNAM (fixed $F40C), SETLFS (fixed $F413) and READST (fixed $F41C).
at SETNAM_BODY
        sta C264_FNLEN
        stx C264_FNADR
        sty C264_FNADR+1
        rts
at SETLFS_BODY
        sta C264_LA
        stx C264_FA
        sty C264_SA
        rts
at READST_BODY
        lda STATUS
        rts

; POLL (fixed $FC1E, in the page the KERNAL shows in every ROM
; configuration; reached from the reset through SPKPAT): for the slots 3,
; 2, 1, 0 both ROMs of the slot; the ID at $8006 of a ROM with "CBM" at
; $8007 into PAT (0 without), and a ROM of ID 1 called at once with CURBNK
; = the slot. Then the system ROMs, back to the reset.
at C264_POLL
poll:   ldx #3
@slot:  stx POLLX
        ldy DBLX,x
        sta ROM_SELECT_BASE,y
        lda #0
        sta PAT,x
        ldy #2
@cmp:   lda $8007,y
        cmp cbmtext,y
        bne @next
        dey
        bpl @cmp
        lda $8006
        sta PAT,x
        cmp #1
        bne @next
        stx CURBNK
        jsr $8000
@next:  ldx POLLX
        dex
        bpl @slot
        sta ROM_SELECT_BASE
        rts

; PHENIX (fixed $FC59, through $FCF4): every function ROM of the slots 3,
; 2 and 1 with an ID other than 0, called at $8000 with interrupts off,
; both of its ROMs selected, CURBNK = their bank latch offset and the slot
; on the stack (S = $FA from BASIC's start); then the system ROMs, CURBNK
; 0 and interrupts on.
at PHENIX_BODY
phenix: sei
        ldx #3
@slot:  lda PAT,x
        beq @next
        txa
        pha
        ldy DBLX,x
        sty CURBNK
        sta ROM_SELECT_BASE,y
        jsr $8000
        pla
        tax
@next:  dex
        bne @slot
        sta ROM_SELECT_BASE
        stx CURBNK
        cli
        rts

at DBLX
        .byte $00, $05, $0A, $0F
cbmtext:
        .byte "CBM"

; The IRQ entry (fixed $FCB3): A, X and Y pushed, the system ROMs, then
; $CE00.
at C264_IRQ_ENTRY
irq:    pha
        txa
        pha
        tya
        pha
        sta ROM_SELECT_BASE
        jmp IRQ_DISPATCH

; The IRQ return (fixed $FCBE): the ROMs of CURBNK, then Y, X and A, RTI.
at C264_IRQ_RETURN
irqret: ldx CURBNK
        sta ROM_SELECT_BASE,x
        pla
        tay
        pla
        tax
        pla
        rti

; The banking jump table (fixed $FCF1): PHENIX is modelled.
at C264_PHENIX
        jmp phenix

; The jump table entries that are modelled (jump_table.inc).
        kernal_jump_table C264_IOPEN, cint, ioinit, ramtas, restor, scnkey, C264_LOAD_ENTRY, udtim, plot

; The reset stub (fixed $FFF6, the reset vector's target): the ROMs on,
; then the reset. RAMTAS copies it into the RAM below, so that a reset
; with RAM mapped comes here as well. Its jump's operand is the NMI vector.
at C264_KERNAL_RESET
gostrt: sta TED_ROM_ON
        jmp START
.assert * = $FFFC, error, "the stub ends at the reset vector"
        .word gostrt, irq
