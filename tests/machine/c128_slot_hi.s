; The slot-logging function ROM (c128_slot.inc) for the high half, at $C000.
.include "c128_slot.inc"
