; MegaBit-128 loader: cartridge type 10, hardware revisions other than 1.
; 32K banks as the external function ROM, usable from $8000 to $FEFF
; without the hole $D700-$D7FF; the bank register at $D700 (written while
; the ROM's high half covers $D000).
; A C128 function ROM at $8000 with the menu, loaded as a PRG file.

CART_TYPE  = 10
BANK_SIZE  = $8000
BANK_UB    = $FF00
GAP_LB     = $D700
GAP_UB     = $D800
MMU_CONFIG = $0A                ; external low ROM, KERNAL, I/O
READ_CR    = $2B                ; external low and high ROM, no I/O
BANK_REG   = $D700
SELECT_CR  = $2B
.define TITLE "MEGABIT-128"

.include "c128_loader.inc"
