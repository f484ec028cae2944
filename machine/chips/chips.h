// The chips the C64 and the C128 share, as both rows of operations use
// them (machine/model.h): CIA 1 with the keyboard, CIA 2, the VIC-II's
// raster and the SID's registers, their reset, timing and interrupt lines.
#pragma once

#include <cstdint>

namespace zq::machine {

struct Machine;

// CIAs, VIC and SID to their reset state. Never fails.
void ChipsReset(Machine& m);
// The chips' timing by `cycles`. Never fails.
void ChipsAdvance(Machine& m, int cycles);
// /IRQ from the VIC and CIA 1, /NMI from CIA 2 and RESTORE. Never fails.
void ChipsUpdateInterrupts(Machine& m);

// The SID's registers as the CPU reads them: the paddle inputs (no paddles:
// $FF) and voice 3's oscillator and envelope (silent: 0) are readable; every
// other register is write-only and reads as open bus.
uint8_t SidRead(uint8_t reg);

// Whether the machine models a read of VIC-II register `reg` (not the light
// pen's latches) and of CIA register `reg` (not the time of day).
bool VicRegisterModelled(uint8_t reg);
bool CiaRegisterModelled(uint8_t reg);

// CIA 1's register `reg` with the keyboard on its ports; `extraLines` are
// the levels of the C128's extra keyboard columns K0-K2 (bits 0-2, 0 =
// selected; $FF on the C64).
uint8_t Cia1Read(Machine& m, uint8_t reg, uint8_t extraLines);

}  // namespace zq::machine
