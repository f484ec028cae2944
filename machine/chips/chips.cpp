/*
 * Resets, advances and reads the shared chips, whose state lives in the Machine. ChipsAdvance only
 * changes the chips; ChipsUpdateInterrupts must run afterwards for the CPU's interrupt lines to
 * follow.
 */
#include "machine/chips/chips.h"

#include "machine/cartridge.h"
#include "machine/machine.h"

namespace zq::machine {

void ChipsReset(Machine& m) {
  CiaReset(m.c64->cia1);
  CiaReset(m.c64->cia2);
  VicReset(m.c64->vic);
  m.c64->sid.fill(0);
}

void ChipsAdvance(Machine& m, int cycles) {
  VicAdvance(m.c64->vic, cycles);
  CiaAdvance(m.c64->cia1, cycles);
  CiaAdvance(m.c64->cia2, cycles);
}

void ChipsUpdateInterrupts(Machine& m) {
  m.cpu.irqLine = VicIrq(m.c64->vic) || CiaIrq(m.c64->cia1);
  bool restore = false;
  // RESTORE is wired to /NMI and not to the keyboard matrix, so it is looked for among the held
  // keys.
  for (const HeldKey& h : m.held) restore |= h.key->column == kRestoreColumn;
  CpuSetNmi(m.cpu, CiaIrq(m.c64->cia2) || restore);
}

uint8_t SidRead(uint8_t reg) {
  switch (reg) {
    case 0x19: case 0x1A: return 0xFF;
    case 0x1B: case 0x1C: return 0x00;
    default: return kOpenBus;
  }
}

bool VicRegisterModelled(uint8_t reg) {
  // Only the low six bits count, so $53 is treated like $13.
  reg &= 0x3F;
  return reg != 0x13 && reg != 0x14;  // the light pen's latches
}

bool CiaRegisterModelled(uint8_t reg) {
  reg &= 0x0F;
  return reg < 0x08 || reg > 0x0B;  // the time of day and its alarm
}

uint8_t Cia1Read(Machine& m, uint8_t reg, uint8_t extraLines) {
  const uint8_t aOut = JoystickPortA(m.joysticks, CiaPortAOut(m.c64->cia1));
  const uint8_t bOut = JoystickPortB(m.joysticks, CiaPortBOut(m.c64->cia1));
  // Each port gets both ports' levels, since a pressed key connects a line of one to a line of the
  // other.
  return CiaRead(m.c64->cia1, reg, KeyboardPortA(m.keys, aOut, bOut), KeyboardPortB(m.keys, aOut, bOut, extraLines));
}

}  // namespace zq::machine
