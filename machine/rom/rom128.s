; The test machine's own stand-in for the C128's system ROMs in C128 mode:
; BASIC 7.0 at $4000-$BFFF, the screen editor at $C000-$CFFF and the KERNAL
; at $E000-$FFFF (the character ROM at $D000-$DFFF is the machine's). It
; models what function ROMs and the programs they start rely on: the reset
; with its MMU set-up, the RAM code and the function-ROM calls (POLL at
; once for ID 1, PHOENIX for every ID once BASIC is up), IOINIT, RAMTAS,
; RESTOR, the editor's CINT, the interrupt entries and the editor IRQ with
; its VIC shadows, the keyboard (the extra columns, the decode tables in
; RAM, function keys as strings, the buffer, GETIN), the far calls and
; fetches (JSRFAR, JMPFAR, GETCFG, INDFET, INDSTA, INDCMP), the switch to
; C64 mode, SETBNK, SETNAM, SETLFS, READST, STOP, PLOT, UDTIM, the LOAD
; entry, the vectored jump-table entries and BASIC's cold start as far as
; PHOENIX and READY. Every other byte is the fill byte $02: a jump there
; ends the run with an event naming the address (the points of
; machine/c128/c128_rom_points.cpp), and the machine serves the KERNAL's file
; calls in C++ and checks BASIC's state at its hand-over points. The
; addresses placed with `at` are fixed: programs call them, or the
; reference names them (tables included).
;
; Not modelled: the 80-column VDC (CINT always takes 40 columns), tape,
; RS-232, the boot sector (BOOT returns as for a disk without one), the
; machine language monitor, sprites and sound.

.include "rom_at.inc"
.include "kernal.inc"
.include "c64_io.inc"
.include "c128_io.inc"

; Default targets of the vectors RESTOR sets ($0314-$0333). The C128's own
; are fixed by the reference (IRQ $FA65, BRK $B003, GETIN $EEEB, LOAD
; $F26C); the file calls are this ROM's choice: the C64 ROM's addresses,
; which the machine serves in C++ (machine/drives/drive.h).
IRQ_DEFAULT    = $FA65
BRK_DEFAULT    = $B003
NMI_DEFAULT    = $FA40
OPEN_DEFAULT   = $F34A
CLOSE_DEFAULT  = $F291
CHKIN_DEFAULT  = $F20E
CHKOUT_DEFAULT = $F250
CLRCHN_DEFAULT = $F333
CHRIN_DEFAULT  = $F157
CHROUT_DEFAULT = $F1CA
STOP_DEFAULT   = $F66E
GETIN_DEFAULT  = $EEEB
CLALL_DEFAULT  = $F32F
EXMON_DEFAULT  = $B006
LOAD_DEFAULT   = $F26C
SAVE_DEFAULT   = $F54E
; Default targets of the BASIC vectors init_vectors sets ($0300-$030B):
; READY's error entry and the main loop are the reference's, the others
; this ROM's own unmodelled points.
BERROR_DEFAULT = $4D3F
BMAIN_DEFAULT  = $4DC6
BCRNCH_DEFAULT = $430D
BQPLOP_DEFAULT = $5151
BGONE_DEFAULT  = $4AA2
BEVAL_DEFAULT  = $78DA

; Fixed places (the reference's, and this ROM's tables the machine reads).
START        = C128_START
START_MORE   = $E03B    ; after CINT: monitor, C64 mode or ($0A00)
MMUTBL       = $E04B    ; $D500-$D50A after the reset
RESTOR_BODY  = $E056
KVECTAB      = $E073    ; the defaults RESTOR copies to $0314-$0333
RAMTAS_BODY  = $E093
INSTALL      = $E0CD
IOINIT_BODY  = $E109
SECURE       = $E1F0
SECURE_GO_ON = $E224    ; the vector SECURE leaves in RAM 1
POLL         = $E242
C64MODE      = C128_C64MODE_BODY
POLL_128     = $E26B
FKADDR       = $E2BC    ; the slots' address high bytes, PAT order
FKBANK       = $E2C0    ; their banks
VICTBL       = $E2C7    ; IOINIT's values for $D000-$D030
CASSENSE     = $EED0
LOAD_ENTRY   = $F265
UDTIM_BODY   = $F5F8
UD60         = $F63D
SETNAM_BODY  = $F731
SETLFS_BODY  = $F738
SETBNK_BODY  = $F73F
READST_BODY  = $F744
GETCFG_BODY  = $F7EC
BANKCFG      = $F7F0    ; the MMU configuration of banks 0-15
RAMCODE_SRC  = $F800    ; FETCH, STASH, CMPARE, JSRFAR, JMPFAR for $02A2
DMA_SRC      = $F85A    ; DO_DMA for $03F0
PHOENIX_BODY = $F867
BOOT         = $F88C
TAB_NORMAL   = $FA80    ; the decode tables, 89 bytes each
TAB_SHIFT    = $FAD9
TAB_CBM      = $FB32
TAB_CTRL     = $FB8B
TAB_CAPS     = $FBE4
NMI_ENTRY    = $FF05
IRQ_ENTRY    = $FF17
RESET_STUB   = C128_RESET
; Editor
ED_CINT      = $C000    ; the editor's jump table
ED_LP2       = $C006
ED_SCNKEY    = $C012
ED_PLOT      = $C018
ED_IRQ       = $C024
DECODE_DEFAULTS = $C06F
CINT_BODY    = $C07B
EDIRQ_BODY   = $C194
LP2_BODY     = $C234
SCNKEY_BODY  = $C55D
KEYVEC_DEFAULT = $C5E1
KEYCHK_DEFAULT = $C6AD
PKY_DEFAULTS = $CEA8    ; the function-key strings CINT sets
; BASIC
BASIC_IRQ    = $4006
GO_READY     = $401C
INIT_STORAGE = $4045
INIT_MMU     = $417A
BANNER       = $419B
INIT_VECTORS = $4251
BVECTAB      = $4260    ; the defaults init_vectors copies to $0300-$030B
CHRGET_SRC   = $4280    ; CHRGET as init_storage copies it to $0380
BASIC_IRQ_BODY = $A84D

; RAM cells (kernal.inc has those the loaders use too). The keyboard's
; decode pointer and repeat cells, the cursor, the jiffy clock and the
; buffers below are this ROM's own choice.
KEYTAB  = $CC           ; the decode table of this scan
LINNUM  = $16           ; a SYS address being read (4 bytes: the last two scratch)
TOKEN_SYS = $9E
RPTFLG  = $0A22
KOUNT   = $0A23
DELAY   = $0A24
LSTSHF  = $0A25
PNT     = $E0           ; screen line of the cursor
USER    = $E2           ; its colour line
TBLX    = $EB           ; cursor row
PNTR    = $EC           ; cursor column
TIME    = $A0
STKEY   = $91
TAPE1   = $B2
RIBUF   = $C8
ROBUF   = $CA
DFLTN   = C64_DFLTN
DFLTO   = C64_DFLTO
FNLEN   = C64_FNLEN
LA      = C64_LA
SA      = C64_SA
FA      = C64_FA
FNADR   = C64_FNADR
STATUS  = C64_STATUS
MEMUSS  = $C3           ; LOAD's address for secondary address 0
POLLPTR = $9E           ; the pointer POLL and SECURE fetch through
POLLVEC = $9C           ; the vector SECURE found
SHFLAG  = C128_SHFLAG
SFDX    = C128_SFDX
LSTX    = C128_LSTX
NDX     = C128_NDX
KEYD    = C128_KEYD
XMAX    = C128_XMAX
KYNDX   = C128_KYNDX
KEYIDX  = C128_KEYIDX
FETVEC  = $02AA         ; the pointer operand of FETCH
STAVEC  = $02B9         ; of STASH
CMPVEC  = $02C8         ; of CMPARE
JSRFAR_RAM = $02CD
JMPFAR_RAM = $02E3
DMA_RAM    = $03F0
SCREEN  = $0400

; The keyboard (keyboard.inc). Key numbers: column * 8 + row, the columns
; K0-K2 after CIA 1's eight (machine/chips/keyboard.h has the places).
KEY_LSHIFT = $0F
KEY_RSHIFT = $34
KEY_CTRL   = $3A
KEY_CBM    = $3D
KEY_ALT    = $50
KEY_NONE   = 88
KEY_EXTRA_LINES = VIC_KEYLINES
KEY_COLUMNS = CIA1_PRA  ; CIA 1 port A drives the columns, port B reads the rows
KEY_ROWS    = CIA1_PRB
KEY_STORE_VECTOR = C128_KEYCHK
REPEAT_FIRST = 16
REPEAT_NEXT  = 4
NO_CHAR    = $FF
.include "keyboard.inc"
.include "editor.inc"
.include "jump_table.inc"

; -------------------------------------------------------------- BASIC low
.segment "BASICLO"
.org $4000
        jmp hard_reset          ; cold start
at C128_BASIC_WARM              ; the warm start is a hand-over point
at BASIC_IRQ
        jmp BASIC_IRQ_BODY

; READY after the cold start (fixed $401C).
at GO_READY
        cli
        ldx #$80
        jmp C128_BASIC_READY

; init_storage (fixed $4045): CHRGET to $0380; the text from $1C01 to
; MAX_MEM_0 = MEMTOP, the variables in bank 1 from $0400 up to MAX_MEM_1 =
; $FF00; then NEW: the 0 before the text, an empty text (TEXT_TOP = TXTTAB
; + 2) and CLR.
at INIT_STORAGE
        jmp init_storage_body

; init_mmu (fixed $417A): the pre-configurations BASIC switches with.
at INIT_MMU
        ldx #3
:       lda pcrtab,x
        sta MMU_PCRA,x
        dex
        bpl :-
        rts
pcrtab: .byte $3F, $7F, $01, $41

; The banner (fixed $419B): this ROM prints none.
at BANNER
        rts

; init_vectors (fixed $4251): the BASIC vectors to $0300-$030B.
at INIT_VECTORS
        ldx #11
:       lda bvectab,x
        sta C64_IERROR,x
        dex
        bpl :-
        rts
at BVECTAB
bvectab:
        .word BERROR_DEFAULT, BMAIN_DEFAULT, BCRNCH_DEFAULT
        .word BQPLOP_DEFAULT, BGONE_DEFAULT, BEVAL_DEFAULT

; CHRGET as init_storage copies it to $0380: the next character of the
; text at TXTPTR, read with the text's configuration (a write to LCRA
; selects PCRA, RAM 0) and read back with PCRC's; blanks are skipped, carry
; is clear for a digit and Z set for ':' and 0.
at CHRGET_SRC
chrget_src:
.org C128_CHRGET
chrget: inc C128_TXTPTR
        bne :+
        inc C128_TXTPTR+1
:       sta MMU_LCRA
        ldy #0
        lda (C128_TXTPTR),y
        sta MMU_LCRC
        cmp #':'
        bcs @done
        cmp #' '
        beq chrget
        sec
        sbc #'0'
        sec
        sbc #$D0
@done:  rts
CHRGET_LEN = * - chrget
.assert CHRGET_LEN = 31, error, "machine/c128/c128_rom.h: kC128ChrgetLength"
.org chrget_src + CHRGET_LEN

; BASIC's cold start (from $4000): the MMU's pre-configurations, the
; vectors, the storage, the banner; BASIC is up ($0A04 bit 0), the reset
; goes on at the warm start from now on; the function ROMs through
; PHOENIX, then READY.
hard_reset:
        jsr INIT_MMU
        jsr INIT_VECTORS
        jsr INIT_STORAGE
        jsr BANNER
        lda C128_INIT_STATUS
        ora #$01
        sta C128_INIT_STATUS
        lda #<C128_BASIC_WARM
        sta C128_SYSTEM_VECTOR
        lda #>C128_BASIC_WARM
        sta C128_SYSTEM_VECTOR+1
        ldx #$FB
        txs
        jsr C128_PHOENIX
        jmp GO_READY

init_storage_body:
        ldx #CHRGET_LEN - 1
:       lda chrget_src,x
        sta C128_CHRGET,x
        dex
        bpl :-
        lda C128_MEMBOT
        clc
        adc #1
        sta C128_TXTTAB
        lda C128_MEMBOT+1
        adc #0
        sta C128_TXTTAB+1
        lda C128_MEMTOP
        sta C128_MAX_MEM_0
        lda C128_MEMTOP+1
        sta C128_MAX_MEM_0+1
        lda #<$FF00
        sta C128_MAX_MEM_1
        lda #>$FF00
        sta C128_MAX_MEM_1+1
        ; NEW
        ldy #0
        tya
        sta (C128_TXTTAB),y     ; the empty text: a link of 0
        iny
        sta (C128_TXTTAB),y
        lda C128_TXTTAB
        sec
        sbc #1
        sta C128_TXTPTR
        lda C128_TXTTAB+1
        sbc #0
        sta C128_TXTPTR+1
        ldy #0
        tya
        sta (C128_TXTPTR),y     ; the 0 before the text
        sta C128_RUNMOD
        lda C128_TXTTAB
        clc
        adc #2
        sta C128_TEXT_TOP
        lda C128_TXTTAB+1
        adc #0
        sta C128_TEXT_TOP+1
        ; CLR: no variables, arrays or strings
        lda #<$0400
        sta C128_VARTAB
        sta C128_ARYTAB
        sta C128_STREND
        lda #>$0400
        sta C128_VARTAB+1
        sta C128_ARYTAB+1
        sta C128_STREND+1
        lda C128_MAX_MEM_1
        sta C128_FRETOP
        lda C128_MAX_MEM_1+1
        sta C128_FRETOP+1
        rts

; ------------------------------------------------------------- BASIC high
.segment "BASICHI"
.org $8000

; run_a_program (from $AF99), as far as programs that start themselves
; need it: RUNMOD running, TXTPTR at the 0 before the text (TXTTAB - 1),
; then each line whose statement is SYS with a decimal address calls that
; address with CR $00 (SYS in BASIC's bank 15); when the call returns and
; the line ends there, the next line follows (through its link). The end of
; the text goes to READY. Any other statement (or a SYS whose address is no
; plain number up to 65535) goes to the execute point, which this ROM does
; not model. The text is read in bank 0 through INDFET. The machine stops at
; $AF99 before this runs (a hand-over); a run that goes on past it runs it.
run_body:
        lda #$80
        sta C128_RUNMOD
        lda C128_TXTTAB
        sec
        sbc #1
        sta C128_TXTPTR
        lda C128_TXTTAB+1
        sbc #0
        sta C128_TXTPTR+1
@line:  ldy #2                  ; the line's link, high byte: 0 ends the text
        jsr @text
        beq @end
        ldy #5                  ; the statement
        jsr @text
        cmp #TOKEN_SYS
        bne @other
        lda #0
        sta LINNUM
        sta LINNUM+1
@blank: iny
        jsr @text
        cmp #' '
        beq @blank
        jsr @isdigit
        bcs @other
@digit: and #$0F
        pha
        lda LINNUM              ; LINNUM = LINNUM * 10 + the digit
        sta LINNUM+2
        lda LINNUM+1
        sta LINNUM+3
        asl LINNUM
        rol LINNUM+1
        bcs @other2
        asl LINNUM
        rol LINNUM+1
        bcs @other2
        lda LINNUM
        adc LINNUM+2
        sta LINNUM
        lda LINNUM+1
        adc LINNUM+3
        sta LINNUM+1
        bcs @other2
        asl LINNUM
        rol LINNUM+1
        bcs @other2
        pla
        adc LINNUM
        sta LINNUM
        bcc :+
        inc LINNUM+1
        beq @other
:       iny
        jsr @text
        jsr @isdigit
        bcc @digit
        cmp #0                  ; the statement must end the line
        bne @other
        tya                     ; TXTPTR at the line's 0: the 0 before the next
        clc
        adc C128_TXTPTR
        sta C128_TXTPTR
        bcc :+
        inc C128_TXTPTR+1
:       lda #>(@back-1)
        pha
        lda #<(@back-1)
        pha
        lda #CR_BANK15
        sta MMU_CR
        jmp (LINNUM)
@back:  lda #CR_BANK15
        sta MMU_CR
        jmp @line
@end:   ldx #$80
        jmp C128_BASIC_READY
@other2:
        pla
@other: jmp BGONE_DEFAULT
; Y = an offset from TXTPTR: A = the text's byte there (bank 0), N and Z
; from it. Keeps Y.
@text:  lda #C128_TXTPTR
        ldx #0
        jsr C128_INDFET
        cmp #0
        rts
; Carry clear when A is a digit. Keeps A.
@isdigit:
        cmp #'0'
        bcc :+
        cmp #'9'+1
        rts
:       sec
        rts

; BASIC's part of the IRQ (fixed $A84D; sprites, sound and PLAY): nothing
; to do here.
at BASIC_IRQ_BODY
        rts

; RUN (fixed $AF99): the hand-over point where the run stops; then the
; program's start as far as run_body goes.
at C128_BASIC_RUN
        jmp run_body

; -------------------------------------------------------------- editor
.segment "EDITOR"
.org $C000

; The editor's jump table (fixed $C000): the entries modelled here.
at ED_CINT
        jmp CINT_BODY
at ED_LP2
        jmp LP2_BODY
at ED_SCNKEY
        jmp SCNKEY_BODY
at ED_PLOT
        jmp plot
at ED_IRQ
        jmp EDIRQ_BODY

; The decode tables CINT puts at $033E (fixed $C06F): normal, SHIFT, C=,
; CTRL, ALT (the normal one), CAPS.
at DECODE_DEFAULTS
decode_defaults:
        .word TAB_NORMAL, TAB_SHIFT, TAB_CBM, TAB_CTRL, TAB_NORMAL, TAB_CAPS

; CINT (fixed $C07B): output to the screen and input from the keyboard, the
; VIC shadows (screen at $0400, the upper-case set), the editor in text mode
; on 40 columns, the keyboard's buffer size, vectors and repeat, no key
; down, no function-key text pending; while $0A04 bit 6 is clear the decode
; tables and the function-key strings from the ROM; the VIC on its bank 0
; ($DD00 bits 0-1), text colour $0D, the screen cleared in it and the
; cursor home.
at CINT_BODY
        lda #3
        sta DFLTO
        lda #0
        sta DFLTN
        sta C128_GRAPHM
        sta C128_CHAREN
        sta C128_MODE
        sta NDX
        sta KYNDX
        sta KEYIDX
        sta RPTFLG
        lda #$14
        sta C128_VM1
        lda #$78
        sta C128_VM2
        lda #$D0
        sta C128_SPLIT
        lda #10
        sta XMAX
        key_init
        lda #<KEYVEC_DEFAULT
        sta C128_KEYVEC
        lda #>KEYVEC_DEFAULT
        sta C128_KEYVEC+1
        lda #<KEYCHK_DEFAULT
        sta C128_KEYCHK
        lda #>KEYCHK_DEFAULT
        sta C128_KEYCHK+1
        bit C128_INIT_STATUS
        bvs @kept
        ldx #11
:       lda decode_defaults,x
        sta C128_DECODE,x
        dex
        bpl :-
        ldx #PKY_SIZE - 1
:       lda pky_defaults,x
        sta C128_PKYBUF,x
        dex
        bpl :-
@kept:  lda CIA2_PRA
        ora #$03
        sta CIA2_PRA
        lda #$0D
        sta C128_COLOR
        ldx #0
:       lda #' '
        sta SCREEN,x
        sta SCREEN+$100,x
        sta SCREEN+$200,x
        sta SCREEN+$2E8,x
        lda C128_COLOR
        sta COLOUR_RAM,x
        sta COLOUR_RAM+$100,x
        sta COLOUR_RAM+$200,x
        sta COLOUR_RAM+$2E8,x
        inx
        bne :-
        ldx #0
        ldy #0
        clc
        jmp plot

; The editor IRQ (fixed $C194): acknowledges the raster interrupt; unless
; GRAPHM is $FF the VIC's text set-up from the shadows: $D018 from VM1,
; $D011 in text mode (bits 5 and 7 clear), $D016 without multicolour, the
; raster compare at line $FF, the VIC's colour bank ($01 bit 1) and its
; character ROM as CHAREN says ($01 bit 2). Then, interrupts on, the
; keyboard scan; returns with carry set (the 60 Hz tick).
at EDIRQ_BODY
        lda #$01
        sta VIC_IRQ
        lda C128_GRAPHM
        cmp #$FF
        beq @keys
        lda C128_VM1
        sta VIC_MEMORY
        lda VIC_CTRL1
        and #$5F
        sta VIC_CTRL1
        lda VIC_CTRL2
        and #$EF
        sta VIC_CTRL2
        lda #$FF
        sta VIC_RASTER
        lda CPU_PORT
        and #$F9
        ora #$02
        sta CPU_PORT
        lda C128_CHAREN
        and #$04
        ora CPU_PORT
        sta CPU_PORT
@keys:  cli
        jsr SCNKEY_BODY
        sec
        rts

; LP2 (fixed $C234), entered from GETIN with interrupts off and something
; to give: a pending function-key string's next character first, else the
; first key of the buffer; then interrupts on and carry clear.
at LP2_BODY
        lda KYNDX
        beq @key
        ldy KEYIDX
        dec KYNDX
        inc KEYIDX
        lda C128_PKYTEXT,y
        jmp @out
@key:   jsr takekey
@out:   cli
        clc
        rts

; SCNKEY (fixed $C55D): the eight columns of CIA 1, then K0-K2 through
; $D02F; SHIFT, C=, CTRL and ALT set bits 0-3 of SHFLAG, the last other key
; down goes to SFDX (88: none); then JMP ($033A) (keyboard.inc).
at SCNKEY_BODY
scnkey: key_scan
        jmp (C128_KEYVEC)

; The default decode routine (fixed $C5E1, the target of $033A): SHIFT+C=
; switches VM1 bit 1 (the character set) once per press; the table from
; $033E by the modifiers (CTRL before C= before SHIFT before ALT), CAPS
; when none is down and CAPS LOCK ($01 bit 6) is; then the new key.
at KEYVEC_DEFAULT
        ldx SHFLAG
        cpx #$03
        bne @pick
        cpx LSTSHF
        beq @pick
        lda C128_VM1
        eor #$02
        sta C128_VM1
@pick:  stx LSTSHF
        ldy tabsel,x
        bne @set
        lda CPU_PORT
        and #$40
        bne @set
        ldy #10                 ; CAPS
@set:   lda C128_DECODE,y
        sta KEYTAB
        lda C128_DECODE+1,y
        sta KEYTAB+1
        jmp newkey

; The $033E offset of the table for each SHFLAG value.
tabsel: .byte 0, 2, 4, 4, 6, 6, 6, 6, 8, 2, 4, 4, 6, 6, 6, 6

        key_new
        key_repeats $00, $02, $07, $3C  ; INST/DEL, CRSR left/right, CRSR up/down, SPACE

; The default key store (fixed $C6AD, the target of $033C), A = the code of
; a new key: a function key (F1-F8, SHIFT+RUN, HELP) starts its string in
; PKYBUF instead, unless a string is still pending or its length is 0;
; any other code goes to the buffer.
at KEYCHK_DEFAULT
        ldx #9
:       cmp funtab,x
        beq @fkey
        dex
        bpl :-
        tax
        jmp keyput
@fkey:  ldy KYNDX
        bne @done
        lda C128_PKYBUF,x
        beq @done
        sta KYNDX
        lda #0
@sum:   dex
        bmi @set
        clc
        adc C128_PKYBUF,x
        jmp @sum
@set:   sta KEYIDX
@done:  rts

; The codes that start a string, in the order of the lengths in PKYBUF.
funtab: .byte $85, $89, $86, $8A, $87, $8B, $88, $8C, $83, $84

        key_put
        key_take
        key_down

; PLOT (from $FFF0): carry set reads the cursor (X = row, Y = column);
; carry clear sets it from X and Y with the line pointers of that row on
; the screen and in colour RAM. A is kept.
        editor_plot {#>SCREEN}

; The function-key strings (fixed $CEA8): the ten lengths in the order
; F1-F8, SHIFT+RUN, HELP, then their text.
at PKY_DEFAULTS
pky_defaults:
        .byte 7, 6, 10, 7, 6, 4, 5, 8, 9, 5
        .byte "GRAPHIC"
        .byte "DLOAD", $22
        .byte "DIRECTORY", $0D
        .byte "SCNCLR", $0D
        .byte "DSAVE", $22
        .byte "RUN", $0D
        .byte "LIST", $0D
        .byte "MONITOR", $0D
        .byte "D", $CC, $22, "*", $0D, "RUN", $0D
        .byte "HELP", $0D
PKY_SIZE = * - pky_defaults

; --------------------------------------------------------------- KERNAL
.segment "KERNAL"
.org $E000

; The reset (fixed $E000, from the stub at $FF3D): interrupts off, the
; stack, CR = 0, the MMU's registers from the table at $E04B, INIT_STATUS
; cleared; then INSTALL and SECURE, which goes on at $E224.
at START
        sei
        ldx #$FF
        txs
        cld
        lda #CR_BANK15
        sta MMU_CR
        ldx #10
:       lda mmutbl,x
        sta MMU_CR_IO,x
        dex
        bpl :-
        lda #0
        sta C128_INIT_STATUS
        jsr INSTALL
        jmp SECURE

; After CINT (fixed $E03B), A = the keys of column 7 UD60 read: interrupts
; on; RUN/STOP held: the monitor; C= held: C64 mode; else through ($0A00).
to_monitor:
        jmp $B000
to_c64: jmp C64MODE
at START_MORE
        cli
        cmp #$80
        bcc to_monitor          ; bit 7 clear: RUN/STOP down
        and #$20
        beq to_c64              ; bit 5 clear: C= down
        jmp (C128_SYSTEM_VECTOR)

; $D500-$D50A after the reset (fixed $E04B): CR, PCRA-PCRD, MCR, RCR,
; P0L, P0H, P1L, P1H.
at MMUTBL
mmutbl: .byte $00, $00, $00, $00, $00, $BF, $04, $00, $00, $01, $00

; RESTOR (fixed $E056): the 16 default vectors of the table at $E073 to
; $0314-$0333.
at RESTOR_BODY
restor: ldx #$1F
:       lda kvectab,x
        sta C64_CINV,x
        dex
        bpl :-
        rts
at KVECTAB
kvectab:
        .word IRQ_DEFAULT, BRK_DEFAULT, NMI_DEFAULT
        .word OPEN_DEFAULT, CLOSE_DEFAULT, CHKIN_DEFAULT, CHKOUT_DEFAULT
        .word CLRCHN_DEFAULT, CHRIN_DEFAULT, CHROUT_DEFAULT, STOP_DEFAULT
        .word GETIN_DEFAULT, CLALL_DEFAULT, EXMON_DEFAULT, LOAD_DEFAULT, SAVE_DEFAULT

; RAMTAS (fixed $E093): zero page and the stack page ($0002-$0101)
; cleared, the tape and RS-232 buffers, MEMBOT $1C00 and MEMTOP $FF00, the
; reset to go on at BASIC's cold start, DEJAVU = $A5.
at RAMTAS_BODY
        jmp ramtas_body

; INSTALL (fixed $E0CD): the interrupt entries and the reset stub
; ($FF05-$FF44) and the hardware vectors copied onto themselves in RAM
; banks 0-3 (a write under the ROM reaches the RAM), then the RAM code
; (FETCH, STASH, CMPARE, JSRFAR, JMPFAR) to $02A2 and DO_DMA to $03F0.
at INSTALL
        jmp install_body

; IOINIT (fixed $E109): the CIAs (interrupts masked, timers stopped,
; keyboard ports, VIC bank 0), the processor port ($00 = $2F, $01 = $E3),
; the VIC from the table at $E2C7, the SID silent, the raster interrupt
; on, CIA 1's timer B free-running, the fast serial line set to input
; (MCR bit 3 clear), the PAL/NTSC flag $0A03.
at IOINIT_BODY
        jmp ioinit_body

; SECURE (fixed $E1F0): "CBM" at $FFF5 in RAM 1 sends the reset on
; through the vector at $FFF8 there; without it the key and the vector
; $E224 are written first.
at SECURE
        jmp secure_body

; Where the reset goes on (fixed $E224): POLL, IOINIT, the STOP and C=
; keys, RAMTAS (kept when RUN/STOP is held after a RAMTAS has run), RESTOR,
; CINT, then $E03B with the keys.
at SECURE_GO_ON
        jmp go_on_body

; POLL (fixed $E242): /GAME or /EXROM asserted: C64 mode; else the slots.
at POLL
        lda MMU_MCR
        and #$30
        cmp #$30
        beq poll128
; C64MODE (fixed $E24B): the processor port, a stub at $0002, 1 MHz; the
; stub sets MCR bit 6 and jumps through the C64's reset vector.
        .assert * = C64MODE, error, "POLL falls into C64MODE"
c64mode:
        lda #$E3
        sta CPU_PORT
        lda #$2F
        sta CPU_DDR
        ldx #C64STUB_LEN - 1
:       lda c64stub,x
        sta $02,x
        dex
        bpl :-
        lda #0
        sta VIC_CLOCK
        jmp $0002
at POLL_128
poll128:

; POLL_128 (fixed $E26B): every slot from 3 to 0 (external low, external
; high, internal low, internal high) read through INDFET in its bank: with
; "CBM" at +7 its ID byte (+6) goes to PAT, else 0; an ID of 1 is called at
; once through JSRFAR, the slot index in $0AC0.
        jmp poll_body

at FKADDR
fkaddr: .byte $C0, $80, $C0, $80
at FKBANK
fkbank: .byte 4, 4, 8, 8

at VICTBL
victbl: .byte 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0   ; $D000 sprites
        .byte 0, $1B, $FF, 0, 0, 0, $08, 0                      ; $D010
        .byte $14, $0F, 0, 0, 0, 0, 0, 0                        ; $D018
        .byte $0D, $0B, 1, 2, 3, 0, 0, 0                        ; $D020
        .byte 0, 0, 0, 0, 0, 0, 0, $FF, $FC                     ; $D028-$D030
VICTBL_LEN = * - victbl

; The stub C64MODE copies to $0002: MCR bit 6 on, then the C64's reset.
c64stub:
        lda #$F7
        sta MMU_MCR
        jmp ($FFFC)
C64STUB_LEN = * - c64stub

cbmkey: .byte "CBM"
        .word SECURE_GO_ON

; The tape's sense line (fixed $EED0): no tape.
at CASSENSE
        rts

; GETIN (fixed $EEEB, the default of $032A): another input device goes to
; CHRIN's default; from the keyboard A = 0 and carry clear when neither a
; key nor function-key text waits, else LP2 with interrupts off.
at GETIN_DEFAULT
        lda DFLTN
        bne @other
        lda NDX
        ora KYNDX
        beq @none
        sei
        jmp ED_LP2
@none:  clc
        rts
@other: jmp CHRIN_DEFAULT

; The LOAD entry (fixed $F265): X/Y to $C3/$C4, then JMP ($0330) with A
; (0 load, 1 verify) for the routine there.
at LOAD_ENTRY
        stx MEMUSS
        sty MEMUSS+1
        jmp (C64_ILOAD)

; UDTIM (fixed $F5F8): the jiffy clock $A0-$A2 and the STOP key's column
; (column 7, read until two reads agree) in STKEY.
at UDTIM_BODY
udtim:  inc TIME+2
        bne :+
        inc TIME+1
        bne :+
        inc TIME
:       jsr UD60
        sta STKEY
        rts

; UD60 (fixed $F63D): A = column 7 of the keyboard (RUN/STOP bit 7, C=
; bit 5; 0 = down), read until two reads agree.
at UD60
        lda #$7F
        sta CIA1_PRA
:       lda CIA1_PRB
        cmp CIA1_PRB
        bne :-
        rts

; STOP (fixed $F66E, the default of $0328): Z = 1 when STKEY shows RUN/STOP
; as the only key down in its column; then also CLRCHN and an empty
; keyboard buffer.
at STOP_DEFAULT
        key_stop

; SETNAM (fixed $F731), SETLFS ($F738), SETBNK ($F73F), READST ($F744).
at SETNAM_BODY
        sta FNLEN
        stx FNADR
        sty FNADR+1
        rts
at SETLFS_BODY
        sta LA
        stx FA
        sty SA
        rts
at SETBNK_BODY
        sta C128_BA
        stx C128_FNBANK
        rts
at READST_BODY
        lda STATUS
        rts

; GETCFG (fixed $F7EC): X = bank 0-15, A = its configuration from the
; table at $F7F0.
at GETCFG_BODY
getcfg: lda bankcfg,x
        rts
at BANKCFG
bankcfg:
        .byte $3F, $7F, $BF, $FF, $16, $56, $96, $D6
        .byte $2A, $6A, $AA, $EA, $06, $0A, $01, $00

; The RAM code INSTALL copies to $02A2 (fixed $F800-$F859). FETCH, STASH
; and CMPARE: X = the configuration, the zero-page pointer's address in
; their own operand, Y the index; they switch CR around the access and
; back. JSRFAR: JMPFAR, then when the target returns its A, X, Y, P and S
; to $06, $07, $08, $05, $09 and CR = 0. JMPFAR: PC $03/$04 and P $05 on
; the stack, CR of bank $02 (GETCFG: the caller's configuration must show
; the KERNAL), A, X, Y from $06-$08, RTI into the target.
at RAMCODE_SRC
ramcode_src:
.org $02A2
fetch:  lda MMU_CR
        stx MMU_CR
        tax
        lda ($00),y
        stx MMU_CR
        rts
        .assert fetch + 8 = FETVEC, error, "FETCH's pointer operand"
stash:  pha
        lda MMU_CR
        stx MMU_CR
        tax
        pla
        sta ($00),y
        stx MMU_CR
        rts
        .assert stash + 10 = STAVEC, error, "STASH's pointer operand"
cmpare: pha
        lda MMU_CR
        stx MMU_CR
        tax
        pla
        cmp ($00),y
        stx MMU_CR
        rts
        .assert cmpare + 10 = CMPVEC, error, "CMPARE's pointer operand"
jsrfar: jsr jmpfar
        sta $06
        stx $07
        sty $08
        php
        pla
        sta $05
        tsx
        stx $09
        lda #CR_BANK15
        sta MMU_CR
        rts
        .assert jsrfar = JSRFAR_RAM, error, "JSRFAR at $02CD"
jmpfar: lda $03
        pha
        lda $04
        pha
        lda $05
        pha
        ldx $02
        jsr C128_GETCFG
        sta MMU_CR
        lda $06
        ldx $07
        ldy $08
        rti
        .assert jmpfar = JMPFAR_RAM, error, "JMPFAR at $02E3"
        .byte $EA
RAMCODE_LEN = * - fetch
.org ramcode_src + RAMCODE_LEN
        .assert * = DMA_SRC, error, "DO_DMA follows at $F85A"
; DO_DMA for $03F0 (fixed $F85A-$F866): there is no RAM expansion to
; start; it returns.
dma_src:
        rts
        .res 12, $EA
DMA_LEN = * - dma_src

; PHOENIX (fixed $F867): every slot whose PAT entry is not 0, from 3 to 0,
; called through JSRFAR (bank in $02, address $03/$04 = its $x000), the
; slot index in $0AC0; then interrupts on and BOOT.
at PHOENIX_BODY
        jmp phoenix_body
at BOOT
; BOOT (fixed $F88C): this ROM reads no boot sector: it returns as for a
; disk without one.
        rts

phoenix_body:
        sei
        ldx #3
@slot:  lda C128_PAT,x
        beq @next
        stx C128_CURBNK
        lda fkbank,x
        sta C128_BANK
        lda fkaddr,x
        sta C128_PCHI
        lda #0
        sta C128_PCLO
        jsr JSRFAR_RAM
        ldx C128_CURBNK
@next:  dex
        bpl @slot
        cli
        jmp BOOT

; NMI default (fixed $FA40): CIA 2 acknowledged, the registers back.
at NMI_DEFAULT
        lda #$7F
        sta CIA2_ICR
        lda CIA2_ICR
        jmp C128_IRQ_EXIT

; IRQ default (fixed $FA65, the target of $0314): the editor IRQ; on its
; tick the jiffy clock and the STOP key, the tape's sense line, CIA 1
; acknowledged and, once BASIC is up ($0A04 bit 0), BASIC's part; then the
; registers back.
at IRQ_DEFAULT
        cld
        jsr ED_IRQ
        bcc @exit
        jsr UDTIM_BODY
        jsr CASSENSE
        lda CIA1_ICR
        lda C128_INIT_STATUS
        lsr a
        bcc @exit
        jsr BASIC_IRQ
@exit:  jmp C128_IRQ_EXIT

; The decode tables (fixed $FA80-$FC3C): one code per key number (column
; * 8 + row: CIA 1's eight columns, then K0-K2), then one for "no key".
; NO_CHAR where a key gives no code (the modifiers themselves, NO SCROLL
; and the combinations without a code). The C64 part is the C64 ROM's; K0:
; HELP, keypad 8 5, TAB, keypad 2 4 7 1; K1: ESC, keypad + -, LINE FEED,
; ENTER, keypad 6 9 3; K2: ALT, keypad 0 ., the top row's cursor keys up,
; down, left, right, NO SCROLL.
.macro key_letter caps, code
    .if caps
        .byte code | $80
    .else
        .byte code
    .endif
.endmacro
.macro c64_normal_keys caps
        .byte $14, $0D, $1D, $88, $85, $86, $87, $11
        .byte $33
        key_letter caps, $57
        key_letter caps, $41
        .byte $34
        key_letter caps, $5A
        key_letter caps, $53
        key_letter caps, $45
        .byte NO_CHAR
        .byte $35
        key_letter caps, $52
        key_letter caps, $44
        .byte $36
        key_letter caps, $43
        key_letter caps, $46
        key_letter caps, $54
        key_letter caps, $58
        .byte $37
        key_letter caps, $59
        key_letter caps, $47
        .byte $38
        key_letter caps, $42
        key_letter caps, $48
        key_letter caps, $55
        key_letter caps, $56
        .byte $39
        key_letter caps, $49
        key_letter caps, $4A
        .byte $30
        key_letter caps, $4D
        key_letter caps, $4B
        key_letter caps, $4F
        key_letter caps, $4E
        .byte $2B
        key_letter caps, $50
        key_letter caps, $4C
        .byte $2D, $2E, $3A, $40, $2C
        .byte $5C, $2A, $3B, $13, NO_CHAR, $3D, $5E, $2F
        .byte $31, $5F, NO_CHAR, $32, $20, NO_CHAR
        key_letter caps, $51
        .byte $03
.endmacro
.macro extra_keys_normal
        .byte $84, $38, $35, $09, $32, $34, $37, $31
        .byte $1B, $2B, $2D, $0A, $0D, $36, $39, $33
        .byte NO_CHAR, $30, $2E, $91, $11, $9D, $1D, NO_CHAR
        .byte NO_CHAR
.endmacro
.macro extra_keys_shift
        .byte $84, $38, $35, $18, $32, $34, $37, $31
        .byte $1B, $2B, $2D, $0A, $8D, $36, $39, $33
        .byte NO_CHAR, $30, $2E, $91, $11, $9D, $1D, NO_CHAR
        .byte NO_CHAR
.endmacro
at TAB_NORMAL
        c64_normal_keys 0
        extra_keys_normal
at TAB_SHIFT
        .byte $94, $8D, $9D, $8C, $89, $8A, $8B, $91
        .byte NO_CHAR, $D7, $C1, NO_CHAR, $DA, $D3, $C5, NO_CHAR
        .byte NO_CHAR, $D2, $C4, NO_CHAR, $C3, $C6, $D4, $D8
        .byte NO_CHAR, $D9, $C7, NO_CHAR, $C2, $C8, $D5, $D6
        .byte NO_CHAR, $C9, $CA, NO_CHAR, $CD, $CB, $CF, $CE
        .byte NO_CHAR, $D0, $CC, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR
        .byte NO_CHAR, NO_CHAR, NO_CHAR, $93, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR
        .byte NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR, NO_CHAR, $D1, $83
        extra_keys_shift
at TAB_CBM
        .res 64, NO_CHAR
        extra_keys_shift
at TAB_CTRL
        .res 64, NO_CHAR
        extra_keys_shift
at TAB_CAPS
        c64_normal_keys 1
        extra_keys_normal

; Routine bodies (their fixed entries jump here).
ramtas_body:
        lda #0
        tax
:       sta a:$0002,x           ; $0002-$0101 (absolute: no wrap in page 0)
        inx
        bne :-
        lda #>$0B00
        sta TAPE1+1
        lda #>$0C00
        sta RIBUF+1
        lda #>$0D00
        sta ROBUF+1
        lda #<$FF00
        sta C128_MEMTOP
        lda #>$FF00
        sta C128_MEMTOP+1
        lda #<$1C00
        sta C128_MEMBOT
        lda #>$1C00
        sta C128_MEMBOT+1
        lda #<C128_BASIC_COLD
        sta C128_SYSTEM_VECTOR
        lda #>C128_BASIC_COLD
        sta C128_SYSTEM_VECTOR+1
        lda #$A5
        sta C128_DEJAVU
        rts

install_body:
        ldy #3
@cfg:   lda install_cfgs,y
        sta MMU_CR
        ldx #$3F
:       lda NMI_ENTRY,x
        sta NMI_ENTRY,x
        dex
        bpl :-
        ldx #5
:       lda $FFFA,x
        sta $FFFA,x
        dex
        bpl :-
        dey
        bpl @cfg
        lda #CR_BANK15
        sta MMU_CR
        ldx #RAMCODE_LEN - 1
:       lda ramcode_src,x
        sta fetch,x
        dex
        bpl :-
        ldx #DMA_LEN - 1
:       lda dma_src,x
        sta DMA_RAM,x
        dex
        bpl :-
        rts
install_cfgs:
        .byte $00, $40, $80, $C0

ioinit_body:
        lda #$7F
        sta CIA1_ICR
        sta CIA2_ICR
        sta CIA1_PRA
        lda #$08                ; timers stopped (one-shot)
        sta CIA1_CRA
        sta CIA2_CRA
        sta CIA1_CRB
        sta CIA2_CRB
        ldx #$00
        stx CIA1_DDRB
        stx CIA2_DDRB
        dex
        stx CIA1_DDRA
        lda #$07
        sta CIA2_PRA
        lda #$3F
        sta CIA2_DDRA
        lda #$E3
        sta CPU_PORT
        lda #$2F
        sta CPU_DDR
        ldx #VICTBL_LEN - 1
:       lda victbl,x
        sta VIC,x
        dex
        bpl :-
        lda #0
        ldx #$18
:       sta SID,x
        dex
        bpl :-
        lda #$01
        sta VIC_IRQMASK
        lda #$FF                ; timer B: free-running, no interrupt
        sta CIA1_TALO+2
        sta CIA1_TAHI+2
        lda #$11
        sta CIA1_CRB
        lda MMU_MCR             ; the fast serial line's direction: input
        and #$F7
        sta MMU_MCR
        ; PAL when the raster reaches line $130 (NTSC has 263 lines)
        lda #0
        sta C128_PALNTS
:       bit VIC_CTRL1
        bpl :-                  ; wait for a line from 256 up
:       lda VIC_RASTER
        cmp #$30
        bcs @pal
        bit VIC_CTRL1
        bmi :-
        rts
@pal:   lda #$FF
        sta C128_PALNTS
        rts

secure_body:
        lda #<$FFF5
        sta POLLPTR
        lda #>$FFF5
        sta POLLPTR+1
        ldy #2
:       lda #POLLPTR
        ldx #1
        jsr C128_INDFET
        cmp cbmkey,y
        bne @write
        dey
        bpl :-
        ldy #3                  ; the key is there: its vector
        lda #POLLPTR
        ldx #1
        jsr C128_INDFET
        sta POLLVEC
        iny
        lda #POLLPTR
        ldx #1
        jsr C128_INDFET
        sta POLLVEC+1
        jmp (POLLVEC)
@write: lda #POLLPTR
        sta STAVEC
        ldy #4
:       lda cbmkey,y
        ldx #1
        jsr C128_INDSTA
        dey
        bpl :-
        jmp SECURE_GO_ON

go_on_body:
        jsr POLL
        jsr IOINIT_BODY
        jsr UD60
        pha
        bmi @ramtas             ; RUN/STOP up
        ldx C128_DEJAVU
        cpx #$A5
        beq @kept
@ramtas:
        jsr RAMTAS_BODY
@kept:  jsr RESTOR_BODY
        jsr ED_CINT
        pla
        jmp START_MORE

poll_body:
        ldx #3
@slot:  stx C128_CURBNK
        lda #0
        sta C128_PAT,x
        sta POLLPTR
        lda fkaddr,x
        sta POLLPTR+1
        ldy #7
@cbm:   jsr @fetch
        cmp cbmkey-7,y
        bne @next
        iny
        cpy #10
        bne @cbm
        ldy #6
        jsr @fetch
        ldx C128_CURBNK
        sta C128_PAT,x
        cmp #1
        bne @next
        lda fkbank,x
        sta C128_BANK
        lda fkaddr,x
        sta C128_PCHI
        lda #0
        sta C128_PCLO
        jsr JSRFAR_RAM
@next:  ldx C128_CURBNK
        dex
        bpl @slot
        rts
@fetch: ldx C128_CURBNK         ; A = the slot's byte Y
        lda fkbank,x
        tax
        lda #POLLPTR
        jmp C128_INDFET

indfet_body:
        sta FETVEC
        lda bankcfg,x
        tax
        jmp fetch
indsta_body:
        pha
        lda bankcfg,x
        tax
        pla
        jmp stash
indcmp_body:
        pha
        lda bankcfg,x
        tax
        pla
        jmp cmpare

; The NMI and IRQ entries and the reset stub (fixed $FF05-$FF44, copied to
; RAM by INSTALL): A, X, Y and CR pushed, CR = 0; the NMI through ($0318),
; the IRQ through ($0316) for a BRK (B set in the stacked P) or ($0314);
; the exit (fixed $FF33) restores CR, Y, X, A and returns.
at NMI_ENTRY
        pha
        txa
        pha
        tya
        pha
        lda MMU_CR
        pha
        lda #CR_BANK15
        sta MMU_CR
        jmp (C64_NMINV)
at IRQ_ENTRY
        pha
        txa
        pha
        tya
        pha
        lda MMU_CR
        pha
        lda #CR_BANK15
        sta MMU_CR
        tsx
        lda $0105,x
        and #$10
        beq :+
        jmp (C64_CBINV)
:       jmp (C64_CINV)
at C128_IRQ_EXIT
        pla
        sta MMU_CR
        pla
        tay
        pla
        tax
        pla
        rti
; The reset stub (fixed $FF3D): CR = 0, then the reset.
at RESET_STUB
        lda #CR_BANK15
        sta MMU_CR
        jmp START

; The C128's own jump-table entries that are modelled; the others hold the
; fill byte.
at C128_C64MODE
        jmp C64MODE
at C128_PHOENIX
        jmp PHOENIX_BODY
at C128_SETBNK
        jmp SETBNK_BODY
        jmp getcfg              ; $FF6B GETCFG
        jmp jsrfar              ; $FF6E JSRFAR
        jmp jmpfar              ; $FF71 JMPFAR
        jmp indfet_body         ; $FF74 INDFET
        jmp indsta_body         ; $FF77 INDSTA
        jmp indcmp_body         ; $FF7A INDCMP
at $FF80
        .byte $01               ; the version byte
        kernal_jump_table C64_IOPEN, ED_CINT, IOINIT_BODY, RAMTAS_BODY, RESTOR_BODY, ED_SCNKEY, LOAD_ENTRY, UDTIM_BODY, ED_PLOT

at $FFFA
        .word NMI_ENTRY, RESET_STUB, IRQ_ENTRY
