// The 6526 CIA: two 8-bit ports with direction registers, timers A and B
// with latches, one-shot and continuous modes, timer B counting timer A
// underflows, the serial shift register in output mode (a byte written to
// it shifts out at half timer A's underflow rate and flags the serial
// interrupt after its eighth bit; in input mode no CNT pulses arrive), and
// the interrupt control register (mask; flags cleared on read). Time of day
// is plain storage. What is wired to the ports (the keyboard) is the
// machine's business: the CIA only gives the levels it drives.
#pragma once

#include <array>
#include <cstdint>

namespace zq::machine {

struct Cia {
  uint8_t pra = 0, prb = 0, ddra = 0, ddrb = 0;
  uint16_t timerA = 0xFFFF, timerB = 0xFFFF;
  uint16_t latchA = 0xFFFF, latchB = 0xFFFF;
  uint8_t cra = 0, crb = 0;
  uint8_t icrMask = 0;
  uint8_t icrFlags = 0;
  uint8_t sdr = 0;            // the serial data register
  uint8_t shiftHalves = 0;    // timer A underflows until the byte is out (0: idle)
  std::array<uint8_t, 16> plain{};  // TOD and alarm, as written
};

// The /RES state: ports inputs, port and control registers 0, timers and
// latches $FFFF, interrupt mask and flags 0. Never fails.
void CiaReset(Cia& cia);
// Register `reg` (0-15) as the CPU reads it; `portA`/`portB` are the pin
// levels the machine computed for the ports. Reading $0D clears the flags.
uint8_t CiaRead(Cia& cia, uint8_t reg, uint8_t portA, uint8_t portB);
// A CPU write to register `reg` (0-15). Never fails.
void CiaWrite(Cia& cia, uint8_t reg, uint8_t value);
// Lets `cycles` cycles pass on the timers. Never fails.
void CiaAdvance(Cia& cia, int cycles);
// True while the CIA holds its interrupt output low.
inline bool CiaIrq(const Cia& cia) { return (cia.icrFlags & cia.icrMask & 0x1F) != 0; }
// The levels the CIA drives on its ports: outputs from the register, inputs
// pulled up.
inline uint8_t CiaPortAOut(const Cia& cia) { return static_cast<uint8_t>(cia.pra | ~cia.ddra); }
inline uint8_t CiaPortBOut(const Cia& cia) { return static_cast<uint8_t>(cia.prb | ~cia.ddrb); }

}  // namespace zq::machine
