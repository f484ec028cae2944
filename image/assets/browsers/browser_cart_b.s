; File browser in cartridge form B: the variant FB1 of cartridge types 2
; and 3.
; A C64 cartridge ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the browser: it initialises the
; machine, shows its title and waits (c64_start.inc).

.define TITLE "FILE BROWSER (CARTRIDGE B)"

.include "cart_browser.inc"
