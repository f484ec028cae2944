; The 264 file browser: the browser of cartridge types 12 and 38.
; Loaded at $1001 as a PRG file and started with RUN.

.include "264_basic_browser.inc"
