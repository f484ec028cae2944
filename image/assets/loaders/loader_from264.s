; F-ROM 264 loader: cartridge type 12, the Plus/4 function ROM. One 32K
; bank, usable from $8000 to $F7FF: the low ROM and the high ROM of the
; function ROM's slot (the internal one, or a cartridge slot).
; A 264 function ROM at $8000 with the menu, loaded as a PRG file.

CART_TYPE  = 12
BANK_SIZE  = $8000
BANK_UB    = $F800
.define HEADER_TAG "CBMf-r"
.define TITLE "ZQ-MENU"

.include "264_loader.inc"
