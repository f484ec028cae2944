; A 16K cartridge ROM with the CBM80 signature whose code at $8000 writes
; the text it finds at $A000 (ROMH: "ROM 16K") to the first screen row.
LINE_FROM = text
.include "line_rom.inc"

.segment "CODE"
        .word start, start
        .byte $C3, $C2, $CD, $38, $30
start:  line_code

.segment "HIGH"
text:   .byte $12, $0F, $0D, $20, $31, $36, $0B, 0   ; "ROM 16K"
