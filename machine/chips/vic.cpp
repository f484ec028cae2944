/*
 * Models the raster counter, the compare interrupt and the register reads and writes of the chip,
 * with all state in the Vic the caller passes. VicAdvance moves the line as cycles pass, and
 * VicWrite moves the compare line; both end in CheckCompare, which latches the flag. That flag
 * stays set until a write acknowledges it or VicReset clears the whole struct.
 */
#include "machine/chips/vic.h"

namespace zq::machine {

namespace {
constexpr uint8_t kCtrl1 = 0x11, kRaster = 0x12, kCtrl2 = 0x16, kMemPtr = 0x18, kIrqFlag = 0x19,
                  kIrqMask = 0x1A, kCollSprite = 0x1E, kCollBack = 0x1F, kFirstColour = 0x20,
                  kLastColour = 0x2E;

void CheckCompare(Vic& vic) {
  if (vic.line == vic.compare) vic.irqFlags |= 0x01;
}
}  // namespace

void VicReset(Vic& vic) { vic = Vic{}; }

uint8_t VicRead(Vic& vic, uint8_t reg) {
  reg &= 0x3F;
  switch (reg) {
    case kCtrl1:
      // Bit 7 reads back as bit 8 of the current line, not as the compare bit that was written
      // there.
      return static_cast<uint8_t>((vic.reg[kCtrl1] & 0x7F) | ((vic.line & 0x100) ? 0x80 : 0));
    case kRaster:
      return static_cast<uint8_t>(vic.line & 0xFF);
    case kCtrl2:
      return vic.reg[kCtrl2] | 0xC0;
    case kMemPtr:
      return vic.reg[kMemPtr] | 0x01;
    case kIrqFlag:
      // Bit 7 is worked out on each read: with flag 1 set this gives $F1 if the source is enabled
      // and $71 if not.
      return static_cast<uint8_t>(vic.irqFlags | 0x70 | (VicIrq(vic) ? 0x80 : 0));
    case kIrqMask:
      return vic.reg[kIrqMask] | 0xF0;
    case kCollSprite:
    case kCollBack: {
      const uint8_t value = vic.reg[reg];
      vic.reg[reg] = 0;
      return value;
    }
    default:
      break;
  }
  if (reg >= kFirstColour && reg <= kLastColour) return vic.reg[reg] | 0xF0;
  if (reg > kLastColour) return 0xFF;
  return vic.reg[reg];
}

void VicWrite(Vic& vic, uint8_t reg, uint8_t value) {
  reg &= 0x3F;
  if (reg > kLastColour) return;
  switch (reg) {
    case kIrqFlag:
      // Writing $01 leaves the mask $0E, so only bit 0 is cleared; writing 0 acknowledges nothing.
      vic.irqFlags &= static_cast<uint8_t>(~value & 0x0F);
      return;
    case kCollSprite:
    case kCollBack:
      return;  // read-only
    default:
      break;
  }
  vic.reg[reg] = value;
  if (reg == kCtrl1 || reg == kRaster) {
    vic.compare = static_cast<uint16_t>(((vic.reg[kCtrl1] & 0x80) << 1) | vic.reg[kRaster]);
    CheckCompare(vic);
  }
}

void VicAdvance(Vic& vic, int cycles) {
  vic.lineCycle = static_cast<uint16_t>(vic.lineCycle + cycles);
  // Lines are stepped one by one so that a long step can't jump over the compare line; 60 + 7
  // cycles ends at cycle 4 of the next line.
  while (vic.lineCycle >= kVicCyclesPerLine) {
    vic.lineCycle = static_cast<uint16_t>(vic.lineCycle - kVicCyclesPerLine);
    vic.line = static_cast<uint16_t>(vic.line + 1 == kVicLines ? 0 : vic.line + 1);
    CheckCompare(vic);
  }
}

}  // namespace zq::machine
