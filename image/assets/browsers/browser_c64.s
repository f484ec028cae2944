; The C64 file browser: the browser of cartridge types 7, 8 and 9.
; Loaded at $0801 as a PRG file and started with RUN.

.include "c64_basic_browser.inc"
