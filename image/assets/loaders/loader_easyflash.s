; EasyFlash loader: cartridge type 9. It boots in Ultimax mode through the
; vectors in its tail, switches the cartridge to 16K mode and restarts
; through the KERNAL reset.
; A C64 cartridge ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the menu: it initialises the
; machine, shows its title and waits (c64_start.inc).

CART_TYPE = 9
BANK_SIZE = $4000
ULTIMAX_BOOT = 1
.define TITLE "EASYFLASH LOADER"

.include "c64_loader.inc"
