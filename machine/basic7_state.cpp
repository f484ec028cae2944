#include "machine/basic7_state.h"

#include <cstdarg>
#include <cstdio>

#include "core/byte_order.h"
#include "machine/c128_rom.h"
#include "machine/machine.h"

namespace zq::machine {

namespace {

struct Problems {
  std::string text;

  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char phrase[120];
    va_list args;
    va_start(args, format);
    std::vsnprintf(phrase, sizeof phrase, format, args);
    va_end(args);
    if (!text.empty()) text += "; ";
    text += phrase;
  }
};

// BASIC's pre-configurations (init_mmu): RAM 0, RAM 1, the ROMs without
// I/O, the ROMs over RAM 1.
constexpr uint8_t kBasicPcrs[4] = {0x3F, 0x7F, 0x01, 0x41};
// The bytes of RAM bank 0 BASIC's text may use, up to $FF00.
constexpr uint32_t kRamTop = 0xFF00;

uint16_t Word(const Machine& m, uint16_t address) { return Le16(m.ram, address); }
uint16_t RomWord(uint16_t address) {
  return static_cast<uint16_t>(Rom128Byte(address) | Rom128Byte(static_cast<uint16_t>(address + 1)) << 8);
}

void CheckRoms(const Machine& m, Problems& p) {
  const C128Map map = MmuCompute(m.mmu.cr);
  const bool roms = map[0x4] == C128Area::kBasicLow && map[0x8] == C128Area::kBasicHigh &&
                    map[0xC] == C128Area::kKernal && map[0xD] == C128Area::kIo && map[0xE] == C128Area::kKernal;
  if (!roms || (m.mmu.cr & 0xC0) != 0) {
    p.Add("CR is $%02X, not BASIC, the KERNAL and I/O over RAM 0", m.mmu.cr);
  }
}

void CheckVectors(const Machine& m, uint16_t vectors, uint16_t defaults, int count, Problems& p) {
  for (int i = 0; i < count; ++i) {
    const uint16_t at = static_cast<uint16_t>(vectors + 2 * i);
    const uint16_t want = RomWord(static_cast<uint16_t>(defaults + 2 * i));
    if (const uint16_t have = Word(m, at); have != want) {
      p.Add("vector $%04X is $%04X, not $%04X", at, have, want);
    }
  }
}

void CheckChrget(const Machine& m, Problems& p) {
  for (size_t i = 0; i < kC128ChrgetLength; ++i) {
    if (m.ram[kC128Chrget + i] != Rom128Byte(static_cast<uint16_t>(kC128ChrgetSource + i))) {
      p.Add("CHRGET missing");
      return;
    }
  }
}

void CheckSystem(const Machine& m, Problems& p) {
  for (int i = 0; i < 4; ++i) {
    if (m.mmu.pcr[i] != kBasicPcrs[i]) {
      p.Add("PCR%c is $%02X, not $%02X", 'A' + i, m.mmu.pcr[i], kBasicPcrs[i]);
    }
  }
  if (!(m.ram[kC128InitStatus] & 0x01)) p.Add("$0A04 bit 0 is clear: BASIC is not up");
}

// TEXT_TOP may lie behind the text's end (DLOAD sets it to the load's
// end, and code can follow the BASIC lines), never before it.

// The end of the text from TXTTAB: the first byte after the link whose
// high byte is 0, walking the lines as BASIC's relink does; 0 when the walk
// leaves RAM below $FF00 first.
uint32_t TextEnd(const Machine& m, uint16_t txttab) {
  uint32_t line = txttab;
  while (line + 1 < kRamTop) {
    if (m.ram[line + 1] == 0) return line + 2;
    uint32_t at = line + 4;  // past the link and the line number
    while (at < kRamTop && m.ram[at] != 0) ++at;
    if (at >= kRamTop) return 0;
    line = at + 1;
  }
  return 0;
}

void CheckProgram(const Machine& m, Problems& p) {
  const uint16_t txttab = Word(m, kC128Txttab), top = Word(m, kC128TextTop), maxMem = Word(m, kC128MaxMem0);
  const uint16_t before = static_cast<uint16_t>(txttab - 1);
  if (m.ram[before] != 0) p.Add("$%04X is not 0", before);
  if (!(txttab < top && top <= maxMem && maxMem <= kRamTop)) {
    p.Add("TXTTAB $%04X, TEXT_TOP $%04X and MAX_MEM_0 $%04X are out of order", txttab, top, maxMem);
    return;
  }
  const uint32_t end = TextEnd(m, txttab);
  if (end == 0) {
    p.Add("the text from $%04X has no end below $FF00", txttab);
  } else if (end > top) {
    p.Add("TEXT_TOP is $%04X, below the end of the text $%04X", top, static_cast<unsigned>(end));
  }
}

void CheckCleared(const Machine& m, Problems& p) {
  const uint16_t vartab = Word(m, kC128Vartab);
  if (const uint16_t v = Word(m, kC128Arytab); v != vartab) p.Add("ARYTAB is $%04X, not VARTAB $%04X", v, vartab);
  if (const uint16_t v = Word(m, kC128Strend); v != vartab) p.Add("STREND is $%04X, not VARTAB $%04X", v, vartab);
  const uint16_t maxMem1 = Word(m, kC128MaxMem1);
  if (const uint16_t v = Word(m, kC128Fretop); v != maxMem1) {
    p.Add("FRETOP is $%04X, not MAX_MEM_1 $%04X", v, maxMem1);
  }
}

}  // namespace

std::string Basic7StateProblems(const Machine& m, uint8_t checks) {
  Problems p;
  if (checks & kCheck7Roms) CheckRoms(m, p);
  if (checks & kCheck7KernalVectors) CheckVectors(m, 0x0314, kC128KernalVectorDefaults, 16, p);
  if (checks & kCheck7BasicVectors) CheckVectors(m, 0x0300, kC128BasicVectorDefaults, 6, p);
  if (checks & kCheck7Chrget) CheckChrget(m, p);
  if (checks & kCheck7System) CheckSystem(m, p);
  if (checks & kCheck7Program) CheckProgram(m, p);
  if (checks & kCheck7Cleared) CheckCleared(m, p);
  if ((checks & kCheck7ReadyX) && m.cpu.x != 0x80) p.Add("X is $%02X, not $80 (READY)", m.cpu.x);
  return p.text;
}

}  // namespace zq::machine
