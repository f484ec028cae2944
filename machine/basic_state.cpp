#include "machine/basic_state.h"

#include <cstdarg>
#include <cstdio>

#include "core/byte_order.h"
#include "machine/machine.h"
#include "machine/rom_points.h"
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

uint16_t Word(const Machine& m, uint16_t address) { return Le16(m.ram, address); }
uint16_t RomWord(uint16_t address) {
  return static_cast<uint16_t>(RomByte(address) | RomByte(static_cast<uint16_t>(address + 1)) << 8);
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

void CheckRoms(const Machine& m, Problems& p) {
  if (m.map[0xA] != Area::kBasic || m.map[0xD] != Area::kIo || m.map[0xE] != Area::kKernal) {
    p.Add("BASIC, I/O and KERNAL are not all visible ($01 reads $%02X)", m.PortRead());
  }
}

void CheckChrget(const Machine& m, Problems& p) {
  for (size_t i = 0; i < kChrgetLength; ++i) {
    const uint16_t at = static_cast<uint16_t>(kChrget + i);
    if (at == kTxtptr || at == kTxtptr + 1) continue;  // the pointer, not the code
    if (m.ram[at] != RomByte(static_cast<uint16_t>(kChrgetSource + i))) {
      p.Add("CHRGET missing");
      return;
    }
  }
}

void CheckProgram(const Machine& m, Problems& p) {
  const uint16_t txttab = Word(m, kTxttab), vartab = Word(m, kVartab), memsiz = Word(m, kMemsiz);
  const uint16_t before = static_cast<uint16_t>(txttab - 1);
  if (m.ram[before] != 0) p.Add("$%04X is not 0", before);
  if (!(txttab < vartab && vartab <= memsiz)) {
    p.Add("TXTTAB $%04X, VARTAB $%04X and MEMSIZ $%04X are out of order", txttab, vartab, memsiz);
    return;
  }
  // BASIC reads back what it writes anywhere from the 0 before its text up
  // to MEMSIZ: all of it must be RAM for the CPU.
  for (unsigned page = before >> 12; page <= static_cast<unsigned>(memsiz - 1) >> 12; ++page) {
    if (m.map[page] != Area::kRam) {
      p.Add("MEMSIZ $%04X is above RAM: $%04X is %s", memsiz, page << 12, AreaName(m.map[page]));
      return;
    }
  }
}

void CheckCleared(const Machine& m, Problems& p) {
  const uint16_t vartab = Word(m, kVartab), memsiz = Word(m, kMemsiz);
  const uint16_t before = static_cast<uint16_t>(Word(m, kTxttab) - 1);
  if (const uint16_t v = Word(m, kArytab); v != vartab) p.Add("ARYTAB is $%04X, not VARTAB $%04X", v, vartab);
  if (const uint16_t v = Word(m, kStrend); v != vartab) p.Add("STREND is $%04X, not VARTAB $%04X", v, vartab);
  if (const uint16_t v = Word(m, kFretop); v != memsiz) p.Add("FRETOP is $%04X, not MEMSIZ $%04X", v, memsiz);
  if (const uint16_t v = Word(m, kDatptr); v != before) {
    p.Add("the DATA pointer is $%04X, not TXTTAB - 1 $%04X", v, before);
  }
  if (m.ram[kTemppt] != kTempst) {
    p.Add("the string descriptor stack pointer $%02X is $%02X, not $%02X", kTemppt, m.ram[kTemppt], kTempst);
  }
}

void CheckRunPointer(const Machine& m, Problems& p) {
  const uint16_t before = static_cast<uint16_t>(Word(m, kTxttab) - 1);
  if (const uint16_t v = Word(m, kTxtptr); v != before) p.Add("TXTPTR is $%04X, not TXTTAB - 1 $%04X", v, before);
}

}  // namespace

std::string BasicStateProblems(const Machine& m, uint8_t checks) {
  Problems p;
  if (checks & kCheckRoms) CheckRoms(m, p);
  if (checks & kCheckKernalVectors) CheckVectors(m, kKernalVectors, kKernalVectorDefaults, 16, p);
  if (checks & kCheckBasicVectors) CheckVectors(m, kBasicVectors, kBasicVectorDefaults, 6, p);
  if (checks & kCheckChrget) CheckChrget(m, p);
  if (checks & kCheckProgram) CheckProgram(m, p);
  if (checks & kCheckCleared) CheckCleared(m, p);
  if (checks & kCheckRunPointer) CheckRunPointer(m, p);
  return p.text;
}

}  // namespace zq::machine
