; ZQ-2 loader: cartridge types 2 (ZQ-2) and 3 (ZQ-1.5).
; A C64 cartridge ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it initialises the
; machine, shows its title and waits (c64_start.inc).

CART_TYPE = 2
BANK_SIZE = $4000

.define TITLE "ZQ-2 LOADER"

.include "c64_loader.inc"
