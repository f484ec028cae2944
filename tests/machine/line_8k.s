; An 8K cartridge ROM with the CBM80 signature that writes "ROM 8K" to the
; first screen row.
LINE_FROM = text
.include "line_rom.inc"

.segment "CODE"
        .word start, start
        .byte $C3, $C2, $CD, $38, $30
start:  line_code
text:   .byte $12, $0F, $0D, $20, $38, $0B, 0     ; "ROM 8K"
