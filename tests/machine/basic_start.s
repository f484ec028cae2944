; An 8K test cartridge that starts a BASIC program the way a menu does.
.include "basic_start.inc"
