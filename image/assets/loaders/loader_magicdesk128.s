; MagicDesk 128 loader: cartridge type 28, 16K banks at $8000.
; A C128 function ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it takes over the
; machine, shows its title and waits (function_rom_start.inc).

CART_TYPE  = 28
BANK_SIZE  = $4000
BANK_UB    = $C000
GAP_LB     = 0
GAP_UB     = 0
MMU_CONFIG = $0A
.define TITLE "MAGICDESK 128 LOADER"

.include "c128_loader.inc"
