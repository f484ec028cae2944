; The 264 file browser: the browser of cartridge types 12 and 38.
; Loaded at $1001 as a PRG file and started with RUN.

LOAD_ADDR = $1001
.define TITLE "264 FILE BROWSER"

.include "ted.inc"
.include "basic_browser.inc"
