; MegaBit-128 loader for hardware revision 1: cartridge type 10.
; 32K banks as the external function ROM, usable from $8000 to $FEFF; the
; bank register at $D700 (written while the ROM's high half covers $D000).
; A C128 function ROM at $8000 with the menu, loaded as a PRG file.

CART_TYPE  = 10
BANK_SIZE  = $8000
BANK_UB    = $FF00
GAP_LB     = 0
GAP_UB     = 0
MMU_CONFIG = $0A                ; external low ROM, KERNAL, I/O
READ_CR    = $2B                ; external low and high ROM, no I/O
BANK_REG   = $D700
SELECT_CR  = $2B
.define TITLE "MEGABIT-128 R1"

.include "c128_loader.inc"
