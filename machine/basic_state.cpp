#include "machine/basic_state.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/byte_order.h"
#include "machine/c128/c128_rom.h"
#include "machine/machine.h"
#include "machine/model.h"
#include "machine/c64/c64_rom.h"
#include "machine/264/264_rom.h"
#include "machine/c64/c64_rom.h"
#include "machine/rom_set.h"
#include "machine/system_cells.h"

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

struct BasicLayout;
using Check = void (*)(const Machine& m, const BasicLayout& l, Problems& p);

// Where a computer's BASIC keeps what the checks read, the ROM its defaults
// come from, and the checks that differ between the computers.
struct BasicLayout {
  Model model;
  uint8_t (*romByte)(const Machine& m, uint16_t address);
  void (*checkRoms)(const Machine& m, Problems& p);
  void (*checkSystem)(const Machine& m, Problems& p);  // null: nothing to check
  Check checkProgram;
  // Adds a problem when the BASIC memory up to `memsiz` is not all RAM for
  // BASIC (from `before`, the 0 before the program).
  void (*checkRam)(const Machine& m, uint16_t before, uint16_t memsiz, Problems& p);
  uint16_t kernalVectors;                  // 16 words
  uint16_t basicVectors;                   // 6 words
  uint16_t txtptrInCode;                   // TXTPTR's bytes inside a RAM code, not compared (0: none)
  uint16_t txttab, vartab, arytab, strend, fretop, memsiz;
  uint16_t stringTop;                      // what FRETOP starts at after CLR
  const char* stringTopName;
  uint16_t txtptr;                         // 0: not known
  uint16_t datptr, temppt, tempst;         // 0: not known
  uint16_t runmod;                         // 0: not known
};

// The system ROM's byte at a CPU address of each computer's ROM (outside
// it: the fill byte).
uint8_t C64RomByte(const Machine& m, uint16_t address) {
  if (address >= kKernalStart) return m.roms->c64Kernal[address - kKernalStart];
  if (address >= kBasicStart && address < kBasicStart + kRomHalfSize) return m.roms->c64Basic[address - kBasicStart];
  return kRomFill;
}
uint8_t C128RomByte(const Machine& m, uint16_t address) {
  return address >= 0x4000 ? m.roms->c128Rom[address - 0x4000] : kRomFill;
}
uint8_t RomByte264(const Machine& m, uint16_t address) {
  return address >= k264BasicStart ? m.roms->tedRom[address - k264BasicStart] : kRomFill;
}

uint16_t Word(const Machine& m, uint16_t address) {
  return static_cast<uint16_t>(MachineRam(m, address) | MachineRam(m, static_cast<uint16_t>(address + 1)) << 8);
}

void CheckC64Roms(const Machine& m, Problems& p) {
  if (m.c64->map[0xA] != Area::kBasic || m.c64->map[0xD] != Area::kIo || m.c64->map[0xE] != Area::kKernal) {
    p.Add("BASIC, I/O and KERNAL are not all visible ($01 reads $%02X)", m.PortRead());
  }
}

// BASIC reads back what it writes anywhere from the 0 before its text up
// to MEMSIZ: all of it must be RAM for the CPU.
void CheckC64Ram(const Machine& m, uint16_t before, uint16_t memsiz, Problems& p) {
  for (unsigned page = before >> 12; page <= static_cast<unsigned>(memsiz - 1) >> 12; ++page) {
    if (m.c64->map[page] != Area::kRam) {
      p.Add("MEMSIZ $%04X is above RAM: $%04X is %s", memsiz, page << 12, AreaName(m.c64->map[page]));
      return;
    }
  }
}

// BASIC 3.5 runs with the system ROMs ($FDD0) and CURBNK 0, so that an
// interrupt returns to them.
void Check264Roms(const Machine& m, Problems& p) {
  if (!m.t264->ted.romOn || m.t264->io.romSelect != 0) {
    p.Add("BASIC and KERNAL are not both visible (ROMs %s, bank latch $%04X)", m.t264->ted.romOn ? "on" : "off",
          0xFDD0 + m.t264->io.romSelect);
  }
  if (const uint8_t bank = MachineRam(m, c264::kCurbnk); bank != 0) p.Add("CURBNK $FB is $%02X, not 0", bank);
}

// BASIC 3.5 reads its text and variables with the ROMs off: its memory must
// lie in the RAM fitted, below the I/O.
void Check264Ram(const Machine& m, uint16_t, uint16_t memsiz, Problems& p) {
  const uint32_t top = std::min<uint32_t>(m.ramSize, 0xFD00);
  if (memsiz > top) p.Add("MEMSIZ $%04X is above RAM: the top is $%04X", memsiz, top);
}

// The C128: CR shows BASIC and the KERNAL over RAM 0, at $D000 I/O or the
// character ROM (BASIC's own PCRC, $01, which its text fetch leaves: it
// reaches READY so at the end of a program).
void Check128Roms(const Machine& m, Problems& p) {
  const C128Map map = MmuCompute(m.c128->mmu.cr);
  const bool roms = map[0x4] == C128Area::kBasicLow && map[0x8] == C128Area::kBasicHigh &&
                    map[0xC] == C128Area::kKernal && (map[0xD] == C128Area::kIo || map[0xD] == C128Area::kChar) &&
                    map[0xE] == C128Area::kKernal;
  if (!roms || (m.c128->mmu.cr & 0xC0) != 0) {
    p.Add("CR is $%02X, not BASIC and the KERNAL over RAM 0", m.c128->mmu.cr);
  }
}

// BASIC 7.0's pre-configurations (init_mmu): RAM 0, RAM 1, the ROMs
// without I/O, the ROMs over RAM 1; and the flag of a BASIC that is up.
constexpr uint8_t kBasic7Pcrs[4] = {0x3F, 0x7F, 0x01, 0x41};

void Check128System(const Machine& m, Problems& p) {
  for (int i = 0; i < 4; ++i) {
    if (m.c128->mmu.pcr[i] != kBasic7Pcrs[i]) {
      p.Add("PCR%c is $%02X, not $%02X", 'A' + i, m.c128->mmu.pcr[i], kBasic7Pcrs[i]);
    }
  }
  if (!(m.ram[kC128InitStatus] & 0x01)) p.Add("$0A04 bit 0 is clear: BASIC is not up");
}

uint16_t RomWord(const Machine& m, const BasicLayout& l, uint16_t address) {
  return static_cast<uint16_t>(l.romByte(m, address) | l.romByte(m, static_cast<uint16_t>(address + 1)) << 8);
}

void CheckVectors(const Machine& m, const BasicLayout& l, uint16_t vectors, uint16_t defaults, int count,
                  Problems& p) {
  for (int i = 0; i < count; ++i) {
    const uint16_t at = static_cast<uint16_t>(vectors + 2 * i);
    const uint16_t want = RomWord(m, l, static_cast<uint16_t>(defaults + 2 * i));
    if (const uint16_t have = Word(m, at); have != want) {
      p.Add("vector $%04X is $%04X, not $%04X", at, have, want);
    }
  }
}

void CheckRamCode(const Machine& m, const BasicLayout& l, Problems& p) {
  const RomDefaults::RamCode* ramCode = MachineProfile(m).defaults->ramCode;
  for (int k = 0; k < 2; ++k) {
    const RomDefaults::RamCode& code = ramCode[k];
    for (size_t i = 0; i < code.length; ++i) {
      const uint16_t at = static_cast<uint16_t>(code.address + i);
      if (l.txtptrInCode != 0 && (at == l.txtptrInCode || at == l.txtptrInCode + 1)) continue;
      if (MachineRam(m, at) != l.romByte(m, static_cast<uint16_t>(code.source + i))) {
        p.Add(k == 0 ? "CHRGET missing" : "BASIC's RAM code at $%04X missing", code.address);
        break;
      }
    }
  }
}

// BASIC's text ends before VARTAB, which lies below MEMSIZ.
void CheckProgram(const Machine& m, const BasicLayout& l, Problems& p) {
  const uint16_t txttab = Word(m, l.txttab), vartab = Word(m, l.vartab), memsiz = Word(m, l.memsiz);
  const uint16_t before = static_cast<uint16_t>(txttab - 1);
  if (MachineRam(m, before) != 0) p.Add("$%04X is not 0", before);
  if (!(txttab < vartab && vartab <= memsiz)) {
    p.Add("TXTTAB $%04X, VARTAB $%04X and MEMSIZ $%04X are out of order", txttab, vartab, memsiz);
    return;
  }
  l.checkRam(m, before, memsiz, p);
}

void CheckCleared(const Machine& m, const BasicLayout& l, Problems& p) {
  const uint16_t vartab = Word(m, l.vartab);
  const uint16_t before = static_cast<uint16_t>(Word(m, l.txttab) - 1);
  if (const uint16_t v = Word(m, l.arytab); v != vartab) p.Add("ARYTAB is $%04X, not VARTAB $%04X", v, vartab);
  if (const uint16_t v = Word(m, l.strend); v != vartab) p.Add("STREND is $%04X, not VARTAB $%04X", v, vartab);
  if (const uint16_t v = Word(m, l.fretop), top = Word(m, l.stringTop); v != top) {
    p.Add("FRETOP is $%04X, not %s $%04X", v, l.stringTopName, top);
  }
  if (l.datptr != 0) {
    if (const uint16_t v = Word(m, l.datptr); v != before) {
      p.Add("the DATA pointer is $%04X, not TXTTAB - 1 $%04X", v, before);
    }
  }
  if (l.temppt != 0 && MachineRam(m, l.temppt) != l.tempst) {
    p.Add("the string descriptor stack pointer $%02X is $%02X, not $%02X", l.temppt, MachineRam(m, l.temppt),
          l.tempst);
  }
}

void CheckRunPointer(const Machine& m, const BasicLayout& l, Problems& p) {
  if (l.txtptr == 0) return;
  const uint16_t before = static_cast<uint16_t>(Word(m, l.txttab) - 1);
  if (const uint16_t v = Word(m, l.txtptr); v != before) p.Add("TXTPTR is $%04X, not TXTTAB - 1 $%04X", v, before);
}

void CheckRunMode(const Machine& m, const BasicLayout& l, Problems& p) {
  if (l.runmod == 0) return;
  if (const uint8_t v = MachineRam(m, l.runmod); v != 0x80) p.Add("RUNMOD $%02X is $%02X, not $80", l.runmod, v);
}

// The C128's text: TEXT_TOP may lie behind the text's end (DLOAD sets it
// to the load's end, and code can follow the BASIC lines), never before
// it; MAX_MEM_0 ends below $FF00.
constexpr uint32_t kC128RamTop = 0xFF00;

// The end of the text from TXTTAB: the first byte after the link whose
// high byte is 0, walking the lines as BASIC's relink does; 0 when the walk
// leaves RAM below $FF00 first.
uint32_t TextEnd128(const Machine& m, uint16_t txttab) {
  uint32_t line = txttab;
  while (line + 1 < kC128RamTop) {
    if (m.ram[line + 1] == 0) return line + 2;
    uint32_t at = line + 4;  // past the link and the line number
    while (at < kC128RamTop && m.ram[at] != 0) ++at;
    if (at >= kC128RamTop) return 0;
    line = at + 1;
  }
  return 0;
}

void CheckProgram128(const Machine& m, const BasicLayout& l, Problems& p) {
  const uint16_t txttab = Word(m, l.txttab), top = Word(m, kC128TextTop), maxMem = Word(m, l.memsiz);
  const uint16_t before = static_cast<uint16_t>(txttab - 1);
  if (m.ram[before] != 0) p.Add("$%04X is not 0", before);
  if (!(txttab < top && top <= maxMem && maxMem <= kC128RamTop)) {
    p.Add("TXTTAB $%04X, TEXT_TOP $%04X and MAX_MEM_0 $%04X are out of order", txttab, top, maxMem);
    return;
  }
  const uint32_t end = TextEnd128(m, txttab);
  if (end == 0) {
    p.Add("the text from $%04X has no end below $FF00", txttab);
  } else if (end > top) {
    p.Add("TEXT_TOP is $%04X, below the end of the text $%04X", top, static_cast<unsigned>(end));
  }
}

// One row per computer (the C128 in C64 mode is the C64).
constexpr BasicLayout kLayouts[] = {
    {Model::kC64, C64RomByte, CheckC64Roms, nullptr, CheckProgram, CheckC64Ram, kKernalVectors, kBasicVectors, kTxtptr,
     kTxttab,
     kVartab, kArytab, kStrend, kFretop, kMemsiz, kMemsiz, "MEMSIZ", kTxtptr, kDatptr, kTemppt, kTempst, 0},
    {Model::kC128, C128RomByte, Check128Roms, Check128System, CheckProgram128, nullptr, kKernalVectors, kBasicVectors,
     0, kC128Txttab, kC128Vartab, kC128Arytab,
     kC128Strend, kC128Fretop, kC128MaxMem0, kC128MaxMem1, "MAX_MEM_1", 0, 0, 0, 0, 0},
    {Model::k264, RomByte264, Check264Roms, nullptr, CheckProgram, Check264Ram, c264::kKernalVectors,
     c264::kBasicVectors, 0, c264::kTxttab, c264::kVartab, c264::kArytab, c264::kStrend, c264::kFretop, c264::kMemsiz,
     c264::kMemsiz, "MEMSIZ", c264::kTxtptr, 0, 0, 0, c264::kRunmod},
};

const BasicLayout* LayoutOf(Model model) {
  for (const BasicLayout& layout : kLayouts) {
    if (layout.model == model) return &layout;
  }
  return nullptr;
}

}  // namespace

std::string BasicStateProblems(const Machine& m, uint16_t checks) {
  Problems p;
  const BasicLayout* layout = LayoutOf(m.ops->model);
  if (!layout) return p.text;
  const BasicLayout& l = *layout;
  if (checks & kCheckRoms) l.checkRoms(m, p);
  const RomDefaults& defaults = *MachineProfile(m).defaults;
  if (checks & kCheckKernalVectors) CheckVectors(m, l, l.kernalVectors, defaults.kernalVectors, 16, p);
  if (checks & kCheckBasicVectors) CheckVectors(m, l, l.basicVectors, defaults.basicVectors, 6, p);
  if (checks & kCheckChrget) CheckRamCode(m, l, p);
  if ((checks & kCheckSystem) && l.checkSystem) l.checkSystem(m, p);
  if (checks & kCheckProgram) l.checkProgram(m, l, p);
  if (checks & kCheckCleared) CheckCleared(m, l, p);
  if (checks & kCheckRunPointer) CheckRunPointer(m, l, p);
  if (checks & kCheckRunMode) CheckRunMode(m, l, p);
  return p.text;
}

}  // namespace zq::machine
