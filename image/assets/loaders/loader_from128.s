; F-ROM 128 loader: cartridge type 11, the C128's internal function ROM
; socket. One 32K bank, usable from $8000 to $FEFF.
; A C128 function ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it takes over the
; machine, shows its title and waits (function_rom_start.inc).

CART_TYPE  = 11
BANK_SIZE  = $8000
BANK_UB    = $FF00
GAP_LB     = 0
GAP_UB     = 0
MMU_CONFIG = $06
.define TITLE "F-ROM 128 LOADER"

.include "c128_loader.inc"
