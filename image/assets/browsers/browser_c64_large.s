; The large C64 file browser: the browser of cartridge types 1, 2 and 3.
; Loaded at $0801 as a PRG file and started with RUN. Its
; further keys: a letter or digit jumps to the next file beginning with
; it, HOME to the first file, SHIFT+RETURN loads a file without starting it.

BROWSER_EXTRAS = 1

.include "c64_basic_browser.inc"
