; ZQ-1 loader: cartridge type 1, and every type without a loader of its own.
; A C64 cartridge ROM at $8000 with the menu. 16K banks; the bank and the
; control byte share the register $DE00; ZQ RAM and ZQ XROM entries are
; copied into the cartridge's RAM.

CART_TYPE  = 1
BANK_SIZE  = $4000
BANK_REG   = $DE00
CONF_REG   = $DE00
LOAD_TYPES = %00011110          ; C64 RAM, ZQ RAM, ZQ ROM, ZQ XROM
ZQ_SRAM    = 1

.include "c64_loader.inc"
