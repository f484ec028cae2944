; An 8K C64 cartridge ROM for $8000 (a raw 8192-byte image): cold and warm
; start vectors, the CBM80 signature, then the same start routine as the
; embedded cartridge programs: KERNAL initialisation, a title line on a
; cleared screen, and a wait.

.define TITLE "HELLO FROM AN 8K CARTRIDGE"

.include "cartridge.inc"

.segment "HEADER"
    .word cold_start            ; cold start (reset)
    .word cold_start            ; warm start (RESTORE)
    cbm80_signature

.code
.include "c64_start.inc"
