; MagicDesk 264 loader: cartridge type 38, 16K banks at $8000 in the
; cartridge 1 slot.
; A 264 function ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it takes over the
; machine, shows its title and waits (function_rom_start.inc).

CART_TYPE  = 38
BANK_SIZE  = $4000
BANK_UB    = $C000
ROM_SELECT = $FDD2
.define HEADER_TAG "CBM8BI"
.define TITLE "MAGICDESK 264 LOADER"

.include "ted_loader.inc"
