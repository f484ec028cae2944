; F-ROM 128 loader: cartridge type 11, the C128's internal function ROM
; socket. One 32K bank, usable from $8000 to $FEFF.
; A C128 function ROM at $8000 with the menu, loaded as a PRG file.

CART_TYPE  = 11
BANK_SIZE  = $8000
BANK_UB    = $FF00
GAP_LB     = 0
GAP_UB     = 0
MMU_CONFIG = $06                ; internal low ROM, KERNAL, I/O
READ_CR    = $17                ; internal low and high ROM, no I/O
.define TITLE "F-ROM 128"

.include "c128_loader.inc"
