; ZQ-2 loader: cartridge types 2 (ZQ-2) and 3 (ZQ-1.5).
; A C64 cartridge ROM at $8000 with the menu. 16K banks selected at $DE02,
; the control byte at $DE03; ZQ RAM and ZQ XROM entries are copied into
; the cartridge's RAM.

CART_TYPE  = 2
BANK_SIZE  = $4000
BANK_REG   = $DE02
CONF_REG   = $DE03
LOAD_TYPES = %00011110          ; C64 RAM, ZQ RAM, ZQ ROM, ZQ XROM
ZQ_SRAM    = 1

; What the ROM has no room for (menus/bank_copy.inc, menus/menu_cells.inc):
FAST_COPY = 0
LINK_WALK = 0

.include "c64_loader.inc"
