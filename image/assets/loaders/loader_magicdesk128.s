; MagicDesk 128 loader: cartridge type 28. 16K banks as the external
; function ROM's low half, the bank register at $DE00 (written only: any
; access to $DE00-$DEFF latches the data bus).
; A C128 function ROM at $8000 with the menu, loaded as a PRG file.

CART_TYPE  = 28
BANK_SIZE  = $4000
BANK_UB    = $C000
GAP_LB     = 0
GAP_UB     = 0
MMU_CONFIG = $0A                ; external low ROM, KERNAL, I/O
READ_CR    = $0B                ; external low ROM, no I/O
BANK_REG   = $DE00
SELECT_CR  = $0A
.define TITLE "MAGICDESK 128"

.include "c128_loader.inc"
