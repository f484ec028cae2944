; A small machine-code program at $C000, started with SYS 49152: it clears
; the screen, prints a line, cycles the border colour once a frame until a
; key is pressed, puts the border colour back and returns like any program
; started with SYS.

CHROUT     = $FFD2
GETIN      = $FFE4
BORDER     = $D020
RASTER     = $D012
PET_CLEAR  = $93
PET_RETURN = $0D

.segment "LOADADDR"
    .word $C000

.code
.proc start
    lda BORDER
    pha
    ldx #0
print:
    lda message, x
    beq cycle
    jsr CHROUT
    inx
    bne print
cycle:
    lda RASTER                  ; once a frame, at raster line 250
    cmp #250
    bne cycle
    inc BORDER
wait_line:
    lda RASTER
    cmp #250
    beq wait_line
    jsr GETIN
    beq cycle
    pla
    sta BORDER
    rts
.endproc

message:
    .byte PET_CLEAR, "MACHINE CODE AT $C000, STARTED WITH SYS.", PET_RETURN
    .byte "PRESS A KEY TO RETURN.", PET_RETURN, 0
