; Hucky-64K loader: cartridge type 7.
; A C64 cartridge ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it initialises the
; machine, shows its title and waits (c64_start.inc).

CART_TYPE = 7
BANK_SIZE = $2000

.define TITLE "HUCKY-64K LOADER"

.include "c64_loader.inc"
