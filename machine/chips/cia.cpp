/*
 * Models one CIA's registers, timers and serial output on a Cia struct. Writes set the latches,
 * control bits and interrupt mask; CiaAdvance counts the timers down and raises flags, which
 * CiaIrq compares with the mask. Timer A runs first because its underflows drive both the serial
 * port and, if selected, timer B.
 */
#include "machine/chips/cia.h"

namespace zq::machine {

namespace {
constexpr uint8_t kPra = 0, kPrb = 1, kDdra = 2, kDdrb = 3, kTaLo = 4, kTaHi = 5, kTbLo = 6, kTbHi = 7,
                  kIcr = 0x0D, kCra = 0x0E, kCrb = 0x0F;
constexpr uint8_t kStart = 0x01, kOneShot = 0x08, kForceLoad = 0x10;
constexpr uint8_t kIcrTimerA = 0x01, kIcrTimerB = 0x02, kIcrSerial = 0x08;
constexpr uint8_t kSdr = 0x0C;
constexpr uint8_t kSerialOut = 0x40;  // CRA: the serial port sends
constexpr uint8_t kBitHalves = 16;    // a byte: two timer A underflows a bit

// Counts `ticks` pulses on one timer; returns the number of underflows.
int CountDown(uint16_t& counter, uint16_t latch, uint8_t& control, int ticks) {
  int underflows = 0;
  while (ticks > 0 && (control & kStart)) {
    // A counter at n underflows on pulse n + 1, so reaching 0 is not yet an underflow. With
    // counter and latch 3, nine ticks give two underflows (four pulses each) and leave the counter
    // at 2.
    if (ticks <= counter) {
      counter = static_cast<uint16_t>(counter - ticks);
      break;
    }
    ticks -= counter + 1;
    counter = latch;
    ++underflows;
    // One-shot clears the start bit in the caller's control register, which ends the loop with the
    // counter already reloaded.
    if (control & kOneShot) control &= static_cast<uint8_t>(~kStart);
  }
  return underflows;
}
}  // namespace

void CiaReset(Cia& cia) { cia = Cia{}; }

uint8_t CiaRead(Cia& cia, uint8_t reg, uint8_t portA, uint8_t portB) {
  switch (reg & 0x0F) {
    case kPra: return portA;
    case kPrb: return portB;
    case kDdra: return cia.ddra;
    case kDdrb: return cia.ddrb;
    case kTaLo: return static_cast<uint8_t>(cia.timerA);
    case kTaHi: return static_cast<uint8_t>(cia.timerA >> 8);
    case kTbLo: return static_cast<uint8_t>(cia.timerB);
    case kTbHi: return static_cast<uint8_t>(cia.timerB >> 8);
    case kIcr: {
      // Bit 7 must be worked out before the flags are cleared. Masked flags show too: flags $03
      // read as $83 with mask $01, but as $03 with mask 0.
      const uint8_t value = static_cast<uint8_t>(cia.icrFlags | (CiaIrq(cia) ? 0x80 : 0));
      cia.icrFlags = 0;
      return value;
    }
    case kCra: return cia.cra;
    case kCrb: return cia.crb;
    case kSdr: return cia.sdr;
    default: return cia.plain[reg & 0x0F];
  }
}

void CiaWrite(Cia& cia, uint8_t reg, uint8_t value) {
  switch (reg & 0x0F) {
    case kPra: cia.pra = value; break;
    case kPrb: cia.prb = value; break;
    case kDdra: cia.ddra = value; break;
    case kDdrb: cia.ddrb = value; break;
    case kTaLo: cia.latchA = static_cast<uint16_t>((cia.latchA & 0xFF00) | value); break;
    case kTaHi:
      cia.latchA = static_cast<uint16_t>((cia.latchA & 0x00FF) | (value << 8));
      // A stopped timer takes the new latch at once; a running one keeps its count until it
      // underflows or is force-loaded.
      if (!(cia.cra & kStart)) cia.timerA = cia.latchA;
      break;
    case kTbLo: cia.latchB = static_cast<uint16_t>((cia.latchB & 0xFF00) | value); break;
    case kTbHi:
      cia.latchB = static_cast<uint16_t>((cia.latchB & 0x00FF) | (value << 8));
      if (!(cia.crb & kStart)) cia.timerB = cia.latchB;
      break;
    case kIcr:
      // Bit 7 chooses between setting and clearing the mask bits named by ones; the others keep
      // their state. $81 enables timer A's interrupt and $01 disables it.
      if (value & 0x80) {
        cia.icrMask |= value & 0x1F;
      } else {
        cia.icrMask &= static_cast<uint8_t>(~value & 0x1F);
      }
      break;
    case kCra:
      if (value & kForceLoad) cia.timerA = cia.latchA;
      // Force load acts once at the write and is not stored, so it reads back as 0.
      cia.cra = value & static_cast<uint8_t>(~kForceLoad);
      break;
    case kCrb:
      if (value & kForceLoad) cia.timerB = cia.latchB;
      cia.crb = value & static_cast<uint8_t>(~kForceLoad);
      break;
    case kSdr:
      cia.sdr = value;
      // Another write during a transfer starts the count again at 16; in input mode the byte is
      // just stored.
      if (cia.cra & kSerialOut) cia.shiftHalves = kBitHalves;
      break;
    default: cia.plain[reg & 0x0F] = value; break;
  }
}

void CiaAdvance(Cia& cia, int cycles) {
  // Timer A counts clock cycles unless it counts CNT pulses (none arrive).
  int underflowsA = 0;
  if ((cia.cra & kStart) && !(cia.cra & 0x20)) {
    underflowsA = CountDown(cia.timerA, cia.latchA, cia.cra, cycles);
    if (underflowsA) cia.icrFlags |= kIcrTimerA;
  }
  if (cia.shiftHalves && underflowsA) {
    if (!(cia.cra & kSerialOut)) {
      cia.shiftHalves = 0;  // back to input: the byte is not sent
    } else if (underflowsA >= cia.shiftHalves) {
      // Underflows beyond those needed are dropped. A count of 16 with 5 underflows goes to 11,
      // and the flag waits until the rest have come.
      cia.shiftHalves = 0;
      cia.icrFlags |= kIcrSerial;
    } else {
      cia.shiftHalves = static_cast<uint8_t>(cia.shiftHalves - underflowsA);
    }
  }
  if (cia.crb & kStart) {
    const uint8_t source = (cia.crb >> 5) & 3;  // 0 clock, 1 CNT, 2/3 timer A
    // Timer B's ticks are the cycles, nothing for CNT, or the timer A underflows of this same
    // call, so a chained pair stays in step however many cycles pass at once.
    const int ticks = source == 0 ? cycles : source >= 2 ? underflowsA : 0;
    if (CountDown(cia.timerB, cia.latchB, cia.crb, ticks)) cia.icrFlags |= kIcrTimerB;
  }
}

}  // namespace zq::machine
