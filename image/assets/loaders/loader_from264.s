; F-ROM 264 loader: cartridge type 12, the Plus/4 function ROM. One 32K
; bank, usable from $8000 to $F7FF.
; A 264 function ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it takes over the
; machine, shows its title and waits (function_rom_start.inc).

CART_TYPE  = 12
BANK_SIZE  = $8000
BANK_UB    = $F800
ROM_SELECT = $FDD1
.define HEADER_TAG "CBMf-r"
.define TITLE "F-ROM 264 LOADER"

.include "ted_loader.inc"
