; The C128 file browser: the browser of cartridge types 10, 11, 22 and 28.
; Loaded at $1C01 as a PRG file and started with RUN (c128_basic_browser.inc).

.include "c128_basic_browser.inc"
