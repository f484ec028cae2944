; The BASIC start of basic_start.s by a cartridge that leaves its own IRQ
; handler (in RAM at $C000, going on to the KERNAL's) in $0314 when it
; hands over: a real BASIC would call it after the cartridge is gone.
OWN_IRQ = 1
.include "basic_start.inc"
