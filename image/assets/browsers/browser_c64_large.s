; The large C64 file browser: the browser of cartridge types 1, 2 and 3.
; Loaded at $0801 as a PRG file and started with RUN.

LOAD_ADDR = $0801
.define TITLE "C64 FILE BROWSER (LARGE)"

.include "vic.inc"
.include "basic_browser.inc"
