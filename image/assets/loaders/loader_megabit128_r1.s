; MegaBit-128 loader for hardware revision 1: cartridge type 10.
; 32K banks, usable from $8000 to $FEFF.
; A C128 function ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it takes over the
; machine, shows its title and waits (function_rom_start.inc).

CART_TYPE  = 10
BANK_SIZE  = $8000
BANK_UB    = $FF00
GAP_LB     = 0
GAP_UB     = 0
MMU_CONFIG = $0A
.define TITLE "MEGABIT-128 REV 1 LOADER"

.include "c128_loader.inc"
