; File browser in cartridge form A: the variant FB1 of cartridge type 1,
; and the browser of every type without one of its own.
; A C64 cartridge ROM at $8000, loaded as a PRG file.
;
; For now a minimal start routine, not the browser: it initialises the
; machine, shows its title and waits (c64_start.inc).

.define TITLE "FILE BROWSER (CARTRIDGE A)"

.include "cart_browser.inc"
