; EasyFlash loader: cartridge type 9. It boots in Ultimax mode through the
; vectors in its tail, switches the cartridge to 16K mode and restarts
; through the KERNAL reset, which starts the menu. 16K banks (ROML and
; ROMH) selected at $DE00, the mode at $DE02.

CART_TYPE  = 9
BANK_SIZE  = $4000
BANK_REG   = $DE00
CONF_REG   = $DE02
LOAD_TYPES = %00001010          ; C64 RAM, ZQ ROM
ULTIMAX_BOOT = 1

; What the ROM has no room for (menus/bank_copy.inc):
FAST_COPY = 0
LINK_WALK = 0

.include "c64_loader.inc"
