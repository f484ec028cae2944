; ZQ-2 128 loader: cartridge type 22. 16K banks as the external function
; ROM's low half, the ZQ-2's registers: the bank at $DE02, the control
; byte at $DE03; its ROM and RAM entries start in C64 mode.
; A C128 function ROM at $8000 with the menu, loaded as a PRG file.

CART_TYPE  = 22
BANK_SIZE  = $4000
BANK_UB    = $C000
GAP_LB     = 0
GAP_UB     = 0
MMU_CONFIG = $0A                ; external low ROM, KERNAL, I/O
READ_CR    = $0B                ; external low ROM, no I/O
BANK_REG   = $DE02
SELECT_CR  = $0A
CONF_REG   = $DE03
ZQ_SRAM    = 1
.define TITLE "ZQ-2 128"

; What the ROM has no room for (menus/bank_copy.inc):
FAST_COPY = 0

.include "c128_loader.inc"
