; A loader may not take the machine's ROM sources.
        .include "../../../machine/rom/keyboard.inc"
        .include "engine.inc"
