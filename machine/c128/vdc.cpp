/*
 * Two ports serve everything: an even address selects a register or reads the status, an odd one
 * reaches the selected register. Register 31 is a window onto video RAM, and its position is held
 * in registers 18 and 19 themselves, so single bytes, block operations and direct writes of those
 * registers all move the same pointer.
 */
#include "machine/c128/vdc.h"

namespace zq::machine {

namespace {
constexpr uint8_t kUpdateHigh = 18, kUpdateLow = 19, kMode = 24, kWordCount = 30, kData = 31, kSourceHigh = 32,
                  kSourceLow = 33, kLastRegister = 36;
constexpr uint8_t kCopy = 0x80;  // register 24: a block copies instead of filling
constexpr uint8_t kReady = 0x80;

uint16_t Pair(const Vdc& vdc, uint8_t high) {
  return static_cast<uint16_t>(vdc.reg[high] << 8 | vdc.reg[high + 1]);
}
void SetPair(Vdc& vdc, uint8_t high, uint16_t value) {
  vdc.reg[high] = static_cast<uint8_t>(value >> 8);
  vdc.reg[high + 1] = static_cast<uint8_t>(value);
}

// One byte into the video RAM at the update address, which steps on.
void Put(Vdc& vdc, uint8_t value) {
  const uint16_t at = Pair(vdc, kUpdateHigh);
  vdc.ram[at] = value;
  // The cast wraps $FFFF to $0000, so the index stays within the 64K array.
  SetPair(vdc, kUpdateHigh, static_cast<uint16_t>(at + 1));
}
}  // namespace

uint8_t VdcRead(Vdc& vdc, uint16_t address) {
  if (!(address & 1)) return static_cast<uint8_t>(kReady | kVdcVersion);
  const uint8_t r = vdc.selected;
  if (r == kData) {
    const uint16_t at = Pair(vdc, kUpdateHigh);
    SetPair(vdc, kUpdateHigh, static_cast<uint16_t>(at + 1));
    return vdc.ram[at];
  }
  return r <= kLastRegister ? vdc.reg[r] : 0xFF;
}

void VdcWrite(Vdc& vdc, uint16_t address, uint8_t value) {
  if (!(address & 1)) {
    vdc.selected = value & 0x3F;
    return;
  }
  const uint8_t r = vdc.selected;
  if (r > kLastRegister) return;
  if (r == kData) {
    vdc.reg[kData] = value;
    Put(vdc, value);
    return;
  }
  vdc.reg[r] = value;
  if (r != kWordCount) return;
  // A count of 0 means 256. Source and target step byte by byte, so a copy to an overlapping
  // higher address rereads bytes it has just written.
  for (unsigned i = 0; i < (value ? value : 256u); ++i) {
    if (vdc.reg[kMode] & kCopy) {
      const uint16_t from = Pair(vdc, kSourceHigh);
      Put(vdc, vdc.ram[from]);
      SetPair(vdc, kSourceHigh, static_cast<uint16_t>(from + 1));
    } else {
      Put(vdc, vdc.reg[kData]);
    }
  }
}

}  // namespace zq::machine
