; MagicDesk loader: cartridge type 8.
; A C64 cartridge ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it initialises the
; machine, shows its title and waits (c64_start.inc).

CART_TYPE = 8
BANK_SIZE = $2000

.define TITLE "MAGICDESK LOADER"

.include "c64_loader.inc"
