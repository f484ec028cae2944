; MegaBit-128 loader: cartridge type 10, hardware revisions other than 1.
; 32K banks, usable from $8000 to $FEFF without the hole $D700-$D7FF.
; A C128 function ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it takes over the
; machine, shows its title and waits (function_rom_start.inc).

CART_TYPE  = 10
BANK_SIZE  = $8000
BANK_UB    = $FF00
GAP_LB     = $D700
GAP_UB     = $D800
MMU_CONFIG = $0A
.define TITLE "MEGABIT-128 LOADER"

.include "c128_loader.inc"
