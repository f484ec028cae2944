/*
 * These functions work on a caller-owned Mmu or on bare register values. MmuCompute picks ROM, RAM
 * or I/O for each page and MmuRamBank picks the bank separately, so a RAM access needs both
 * answers. Writes only store values: the map is left to the caller, who learns of a change from
 * MmuWriteIo's result but gets no signal from MmuWriteHigh.
 */
#include "machine/c128/mmu.h"

#include <cstddef>

namespace zq::machine {

namespace {

constexpr uint8_t kRegCr = 0x00, kRegMcr = 0x05, kRegRcr = 0x06, kRegPages = 0x07;
constexpr uint8_t kPageCount = 4;
constexpr uint8_t kMcrWritable = 0x49;  // bits 0 (8502/Z80), 3 (fast serial direction), 6 (C64 mode)
constexpr uint8_t kMcrC64Mode = 0x40;
constexpr uint8_t kOpen = 0xFF;

// The area a two-bit ROM field selects in the window of `low` ($8000) or not ($C000).
C128Area RomField(unsigned field, bool low) {
  switch (field & 3) {
    case 0: return low ? C128Area::kBasicHigh : C128Area::kKernal;
    case 1: return low ? C128Area::kInternalLow : C128Area::kInternalHigh;
    case 2: return low ? C128Area::kExternalLow : C128Area::kExternalHigh;
    default: return C128Area::kRam;
  }
}

// Bytes of common RAM by RCR bits 1-0.
constexpr uint32_t kCommonSizes[] = {0x400, 0x1000, 0x2000, 0x4000};

}  // namespace

const char* C128AreaName(C128Area area) {
  constexpr const char* kNames[] = {"RAM",          "BASIC low",     "BASIC high",    "KERNAL",
                                    "CHAR",         "I/O",           "internal low",  "internal high",
                                    "external low", "external high"};
  return kNames[static_cast<size_t>(area)];
}

C128Map MmuCompute(uint8_t cr) {
  C128Map map;
  for (int page = 0; page < 4; ++page) map[page] = C128Area::kRam;
  for (int page = 4; page < 8; ++page) map[page] = (cr & 0x02) ? C128Area::kRam : C128Area::kBasicLow;
  for (int page = 8; page < 12; ++page) map[page] = RomField(cr >> 2, true);
  for (int page = 12; page < 16; ++page) map[page] = RomField(cr >> 4, false);
  // Page $D is settled last because I/O overrides whatever bits 5-4 chose; without I/O, only the
  // system ROM choice becomes character ROM. CR $0E gives RAM on pages 0-$B, KERNAL on $C, $E and
  // $F, and I/O on $D.
  if (!(cr & 0x01)) {
    map[0xD] = C128Area::kIo;
  } else if (map[0xD] == C128Area::kKernal) {
    map[0xD] = C128Area::kChar;  // the system ROM's $D000-$DFFF is the character ROM
  }
  return map;
}

int MmuRamBank(uint8_t cr, uint8_t rcr, uint16_t address) {
  const uint32_t size = kCommonSizes[rcr & 3];
  // With RCR $05 the size is 4K at the bottom: $0FFF goes to bank 0, $1000 follows CR bit 6.
  const bool bottom = (rcr & 0x04) && address < size;
  const bool top = (rcr & 0x08) && address >= 0x10000 - size;
  if (bottom || top) return 0;
  return (cr >> 6) & 1;
}

uint8_t MmuReadIo(const Mmu& mmu, uint8_t reg, uint8_t lines) {
  if (reg == kRegCr) return mmu.cr;
  if (reg < kRegMcr) return mmu.pcr[reg - 1];
  if (reg == kRegMcr) return static_cast<uint8_t>((mmu.mcr & kMcrWritable) | 0x86 | (lines & 0x30));
  if (reg == kRegRcr) return mmu.rcr;
  if (reg < kRegPages + kPageCount) return mmu.pages[reg - kRegPages];
  return kOpen;
}

bool MmuWriteIo(Mmu& mmu, uint8_t reg, uint8_t value) {
  if (reg == kRegCr) {
    mmu.cr = value;
    return true;
  }
  if (reg < kRegMcr) {
    mmu.pcr[reg - 1] = value;
    // A pre-configuration reaches CR only through MmuWriteHigh, so the current map still holds.
    return false;
  }
  if (reg == kRegMcr) {
    mmu.mcr = value & kMcrWritable;
    return (value & kMcrC64Mode) != 0;
  }
  if (reg == kRegRcr) {
    mmu.rcr = value;
    return true;
  }
  if (reg < kRegPages + kPageCount) mmu.pages[reg - kRegPages] = value;
  return false;
}

// Registers 1-4 give indexes 0-3; the mask keeps larger numbers inside the array.
uint8_t MmuReadHigh(const Mmu& mmu, uint8_t reg) { return reg == 0 ? mmu.cr : mmu.pcr[(reg - 1) & 3]; }

void MmuWriteHigh(Mmu& mmu, uint8_t reg, uint8_t value) { mmu.cr = reg == 0 ? value : mmu.pcr[(reg - 1) & 3]; }

}  // namespace zq::machine
