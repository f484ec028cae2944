; MagicDesk 264 loader: cartridge type 38, 16K banks at $8000 in the
; cartridge 1 slot, selected with the write-only register $FDFE.
; A 264 function ROM at $8000 with the menu, loaded as a PRG file.

CART_TYPE  = 38
BANK_SIZE  = $4000
BANK_UB    = $C000
BANK_REG   = $FDFE
.define HEADER_TAG "CBM8BI"
.define TITLE "ZQ-MENU"

; What the ROM has no room for (menus/bank_copy.inc):
FAST_COPY = 0
LINK_WALK = 0

.include "264_loader.inc"
