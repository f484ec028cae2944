; ZQ-1 loader: cartridge type 1, and every type without a loader of its own.
; A C64 cartridge ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it initialises the
; machine, shows its title and waits (c64_start.inc).

CART_TYPE = 1
BANK_SIZE = $4000

.define TITLE "ZQ-1 LOADER"

.include "c64_loader.inc"
