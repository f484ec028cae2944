; A menu of two pages for the preview's tests: an 8K cartridge that starts
; through its CBM80 header, initialises the machine, shows page 1 in the
; lower/upper character set and reads keys through the KERNAL's GETIN:
; F7 shows the next page, F5 the one before. Its header's first pointer
; leads to the chain of its two page headers (of a ZQ-1 image without
; entries), which the image reader walks as in an image the builder wrote.

.repeat 26, i
  .charmap $61 + i, $01 + i     ; lower/upper set: a-z are $01-$1A, A-Z $41-$5A
.endrep

SCREEN = $0400
COLRAM = $D800
PAGES  = 2
F5     = $87
F7     = $88

PAGE   = $02                    ; the page shown, from 0
COLOUR = $F7
REVERSE = $F8
CDST   = $F9                    ; colour RAM of the line
SRC    = $FB                    ; the page's lines
DST    = $FD                    ; screen of the line

; line row, column, colour, text: a text line of a page; colour + $80
; shows it in reverse video.
.macro line row, column, colour, text
        .word SCREEN + row * 40 + column
        .byte colour
        .byte text, 0
.endmacro

.segment "CODE"
        .word cold, cold
        .byte $C3, $C2, $CD, $38, $30
        .byte "CBM64"
        .word page_header       ; the first page header
        .word 0                 ; no property block

cold:   jsr $FF84               ; IOINIT
        jsr $FF87               ; RAMTAS
        jsr $FF8A               ; RESTOR
        jsr $FF81               ; CINT
        cli
        lda #$16                ; lower/upper set
        sta $D018
        lda #11
        sta $D020
        lda #0
        sta $D021
        sta PAGE
show:   jsr draw
wait:   jsr $FFE4               ; GETIN
        beq wait
        cmp #F7
        beq next
        cmp #F5
        bne wait
        lda PAGE
        beq wait
        dec PAGE
        jmp show
next:   lda PAGE
        cmp #PAGES - 1
        beq wait
        inc PAGE
        jmp show

; Clears the screen (blanks in light blue) and draws the lines of PAGE.
draw:   ldx #0
@clear: lda #$20
        sta SCREEN,x
        sta SCREEN + 250,x
        sta SCREEN + 500,x
        sta SCREEN + 750,x
        lda #14
        sta COLRAM,x
        sta COLRAM + 250,x
        sta COLRAM + 500,x
        sta COLRAM + 750,x
        inx
        cpx #250
        bne @clear
        ldx PAGE
        lda pages_lo,x
        sta SRC
        lda pages_hi,x
        sta SRC + 1
@line:  ldy #0
        lda (SRC),y
        sta DST
        sta CDST
        iny
        lda (SRC),y
        beq @done               ; a screen address of 0 ends the page
        sta DST + 1
        clc
        adc #>(COLRAM - SCREEN)
        sta CDST + 1
        iny
        lda (SRC),y
        and #$80
        sta REVERSE
        lda (SRC),y
        and #$0F
        sta COLOUR
        lda SRC
        clc
        adc #3
        sta SRC
        bcc :+
        inc SRC + 1
:       ldy #0
@char:  lda (SRC),y
        beq @end
        ora REVERSE
        sta (DST),y
        lda COLOUR
        sta (CDST),y
        iny
        bne @char
@end:   iny                     ; past the 0
        tya
        clc
        adc SRC
        sta SRC
        bcc @line
        inc SRC + 1
        bne @line
@done:  rts

pages_lo: .byte <page1, <page2
pages_hi: .byte >page1, >page2

page1:  line 0, 0, 1, "Test Menu"
        line 0, 32, 1, "Page 1/2"
        line 1, 0, 12, {$40, $40, $40, $40, $40, $40, $40, $40, $40}
        line 2, 2, 7, {"Alpha ", $5B, " ", $7A}
        line 3, 2, 13, "Beta"
        line 24, 0, 3 + $80, "F7 next page"
        .word 0
page2:  line 0, 0, 1, "Test Menu"
        line 0, 32, 1, "Page 2/2"
        line 2, 2, 10, {"Gamma ", $1C, " ", $5E}
        line 24, 0, 3 + $80, "F5 previous page"
        .word 0

; The page headers: no entries, no browser, cartridge type 1; the first
; gives the distance to the second and the number of pages.
.macro page_header_of number, next
        .byte 67, 1, $AA, $55   ; size, version, signature
        .byte 0, 0, 0, 1        ; entries, browser, ZQ family, cartridge type
        .res 55, 0
        .word next              ; to the next page header
        .byte PAGES, number     ; pages, this page's number
.endmacro
page_header:
        page_header_of 1, page_header_2 - page_header
page_header_2:
        page_header_of 2, 0
