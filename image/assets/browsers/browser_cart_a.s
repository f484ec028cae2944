; File browser in cartridge form A: the variant FB1 of cartridge type 1,
; and the browser of every type without one of its own.
; A C64 cartridge ROM at $8000, loaded as a PRG file; the
; cartridge is turned off through the ZQ-1 register $DE00.

CART_REG = $DE00

.include "cart_browser.inc"
