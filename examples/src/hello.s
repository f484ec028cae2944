; A small C64 BASIC program, written out as tokenised BASIC text at $0801:
;
;   10 PRINT CHR$(147);"HELLO FROM THE CARTRIDGE!"
;   20 FOR I=1 TO 5
;   30 PRINT I;"TIMES 7 IS";I*7
;   40 NEXT I
;   50 PRINT "DONE."

TOKEN_FOR   = $81
TOKEN_NEXT  = $82
TOKEN_PRINT = $99
TOKEN_TO    = $A4
TOKEN_TIMES = $AC
TOKEN_EQUAL = $B2
TOKEN_CHR   = $C7

.segment "LOADADDR"
    .word $0801

.code
line10: .word line20, 10
    .byte TOKEN_PRINT, TOKEN_CHR, "(147);", '"', "HELLO FROM THE CARTRIDGE!", '"', 0
line20: .word line30, 20
    .byte TOKEN_FOR, "I", TOKEN_EQUAL, "1", TOKEN_TO, "5", 0
line30: .word line40, 30
    .byte TOKEN_PRINT, "I;", '"', "TIMES 7 IS", '"', ";I", TOKEN_TIMES, "7", 0
line40: .word line50, 40
    .byte TOKEN_NEXT, "I", 0
line50: .word program_end, 50
    .byte TOKEN_PRINT, '"', "DONE.", '"', 0
program_end:
    .word 0
