// The C64 KERNAL and BASIC RAM cells the machine's C++ reads or writes:
// the BASIC state its hand-over checks look at and the channel cells its
// built-in services set (the C128's are in machine/c128_rom.h). The 6502
// side names the same cells in image/assets/shared/kernal.inc; a test
// checks every row of kSystemCells against it.
#pragma once

#include <cstdint>
#include <span>

#include "machine/c128_rom.h"

namespace zq::machine {

inline constexpr uint16_t kTemppt = 0x16;  // next free string descriptor
inline constexpr uint16_t kTempst = 0x19;  // the string descriptor stack
inline constexpr uint16_t kTxttab = 0x2B;  // start of the BASIC program
inline constexpr uint16_t kVartab = 0x2D;  // its end + 1: the variables
inline constexpr uint16_t kArytab = 0x2F;  // the arrays
inline constexpr uint16_t kStrend = 0x31;  // end of the arrays
inline constexpr uint16_t kFretop = 0x33;  // bottom of the strings
inline constexpr uint16_t kMemsiz = 0x37;  // top of BASIC memory
inline constexpr uint16_t kDatptr = 0x41;  // where READ goes on
inline constexpr uint16_t kChrget = 0x73;  // CHRGET, 24 bytes
inline constexpr uint16_t kTxtptr = 0x7A;  // the interpreter's pointer, inside CHRGET
inline constexpr uint16_t kDfltn = 0x99;   // input device (0 keyboard)
inline constexpr uint16_t kDflto = 0x9A;   // output device (3 screen)
inline constexpr uint16_t kBasicVectors = 0x0300;   // 6 words
inline constexpr uint16_t kKernalVectors = 0x0314;  // 16 words

struct SystemCell {
  const char* name;  // kernal.inc's name
  uint16_t address;
};

// Every constant above (and the C128's) under its kernal.inc name.
inline constexpr SystemCell kSystemCells[] = {
    {"C64_TEMPPT", kTemppt}, {"C64_TEMPST", kTempst}, {"C64_TXTTAB", kTxttab}, {"C64_VARTAB", kVartab},
    {"C64_ARYTAB", kArytab}, {"C64_STREND", kStrend}, {"C64_FRETOP", kFretop}, {"C64_MEMSIZ", kMemsiz},
    {"C64_DATPTR", kDatptr}, {"C64_CHRGET", kChrget}, {"C64_TXTPTR", kTxtptr}, {"C64_DFLTN", kDfltn},
    {"C64_DFLTO", kDflto},   {"C64_IERROR", kBasicVectors}, {"C64_CINV", kKernalVectors},
    {"C128_TXTTAB", kC128Txttab}, {"C128_VARTAB", kC128Vartab}, {"C128_ARYTAB", kC128Arytab},
    {"C128_STREND", kC128Strend}, {"C128_FRETOP", kC128Fretop}, {"C128_MAX_MEM_1", kC128MaxMem1},
    {"C128_CHRGET", kC128Chrget}, {"C128_INIT_STATUS", kC128InitStatus}, {"C128_TEXT_TOP", kC128TextTop},
    {"C128_MAX_MEM_0", kC128MaxMem0}, {"C128_BA", kC128Ba}, {"C128_FNBANK", kC128Fnbank},
};

}  // namespace zq::machine
