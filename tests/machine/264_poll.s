; A 264 function ROM that logs each call of its cold start and returns:
; four bytes a call from $0681 on (the count of bytes at $0680): the P it
; was called with, the stack pointer at the call, CURBNK ($FB) and the
; first byte of the ROM at $C000.

.include "264_rom.inc"

LOG_COUNT = $0680
LOG       = $0681

.segment "LOW"
cold:   php
        tsx
        inx                     ; S before the PHP
        txa
        ldx LOG_COUNT
        sta LOG + 1,x
        pla
        sta LOG,x
        lda $FB
        sta LOG + 2,x
        lda $C000
        sta LOG + 3,x
        txa
        clc
        adc #4
        sta LOG_COUNT
        rts
