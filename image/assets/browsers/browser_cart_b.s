; File browser in cartridge form B: the variant FB1 of cartridge types 2
; and 3.
; A C64 cartridge ROM at $8000, loaded as a PRG file; the
; cartridge is turned off through the ZQ-2 and ZQ-1.5 control register $DE03.

CART_REG = $DE03

.include "cart_browser.inc"
