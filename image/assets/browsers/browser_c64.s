; The C64 file browser: the browser of cartridge types 7, 8 and 9.
; Loaded at $0801 as a PRG file and started with RUN.

LOAD_ADDR = $0801
.define TITLE "C64 FILE BROWSER"

.include "vic.inc"
.include "basic_browser.inc"
