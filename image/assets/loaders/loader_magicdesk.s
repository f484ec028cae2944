; MagicDesk loader: cartridge type 8.
; A C64 cartridge ROM at $8000 with the menu. 8K banks at $DE00, whose
; bit 7 turns the cartridge off.

CART_TYPE  = 8
BANK_SIZE  = $2000
BANK_REG   = $DE00
CONF_REG   = $DE00
LOAD_TYPES = %00001010          ; C64 RAM, ZQ ROM

; What the ROM has no room for (menus/bank_copy.inc):
FAST_COPY = 0
LINK_WALK = 0

.include "c64_loader.inc"
