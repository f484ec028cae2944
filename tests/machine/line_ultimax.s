; An 8K Ultimax ROM (seen at $E000): its reset vector starts code that
; writes "ULTIMAX" to the first screen row (RAM at $0400 is there in
; Ultimax mode).
LINE_FROM = text
.include "line_rom.inc"

.segment "CODE"
start:  line_code
text:   .byte $15, $0C, $14, $09, $0D, $01, $18, 0   ; "ULTIMAX"
irq:    rti

.segment "VECTORS"
        .word irq, start, irq
