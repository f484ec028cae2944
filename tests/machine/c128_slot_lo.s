; The slot-logging function ROM (c128_slot.inc) for the low half, at $8000.
.include "c128_slot.inc"
