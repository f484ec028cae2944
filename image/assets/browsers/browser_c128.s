; The C128 file browser: the browser of cartridge types 10, 11, 22 and 28.
; Loaded at $1C01 as a PRG file and started with RUN.

LOAD_ADDR = $1C01
.define TITLE "C128 FILE BROWSER"

.include "vic.inc"
.include "basic_browser.inc"
