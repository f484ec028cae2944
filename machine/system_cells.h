// The KERNAL and BASIC RAM cells the machine's C++ reads or writes, of
// the C64, of the C128 (machine/c128/c128_rom.h) and of the 264 (namespace
// plus4): the BASIC state its hand-over checks look at, the channel cells
// its built-in services set, the cells of the drive's file calls and the
// keyboard buffer. The 6502 side names the same cells in
// image/assets/defs/kernal.inc; a test checks every row of kSystemCells
// against it.
#pragma once

#include <cstdint>
#include <span>

#include "machine/c128/c128_rom.h"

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

namespace plus4 {
inline constexpr uint16_t kTxttab = 0x2B;
inline constexpr uint16_t kVartab = 0x2D;
inline constexpr uint16_t kArytab = 0x2F;
inline constexpr uint16_t kStrend = 0x31;
inline constexpr uint16_t kFretop = 0x33;
inline constexpr uint16_t kMemsiz = 0x37;
inline constexpr uint16_t kTxtptr = 0x3B;
inline constexpr uint16_t kRunmod = 0x81;   // $80 while a program runs
inline constexpr uint16_t kStatus = 0x90;
inline constexpr uint16_t kDfltn = 0x98;
inline constexpr uint16_t kDflto = 0x99;
inline constexpr uint16_t kFnlen = 0xAB;
inline constexpr uint16_t kLa = 0xAC;
inline constexpr uint16_t kSa = 0xAD;
inline constexpr uint16_t kFa = 0xAE;
inline constexpr uint16_t kFnadr = 0xAF;
inline constexpr uint16_t kNdx = 0xEF;
inline constexpr uint16_t kCurbnk = 0xFB;   // the ROMs an IRQ returns to
inline constexpr uint16_t kChrget = 0x0473;
inline constexpr uint16_t kFetch = 0x04A5;
inline constexpr uint16_t kKeyd = 0x0527;
inline constexpr uint16_t kMemtop = 0x0533;
inline constexpr uint16_t kXmax = 0x053F;
inline constexpr uint16_t kKyndx = 0x055D;  // characters of a function key string to come
inline constexpr uint16_t kPat = 0x05EC;
inline constexpr uint16_t kBasicVectors = 0x0300;   // 6 words
inline constexpr uint16_t kKernalVectors = 0x0312;  // 16 words
}  // namespace plus4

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
    {"C264_TXTTAB", plus4::kTxttab}, {"C264_VARTAB", plus4::kVartab}, {"C264_ARYTAB", plus4::kArytab},
    {"C264_STREND", plus4::kStrend}, {"C264_FRETOP", plus4::kFretop}, {"C264_MEMSIZ", plus4::kMemsiz},
    {"C264_TXTPTR", plus4::kTxtptr}, {"C264_RUNMOD", plus4::kRunmod}, {"C264_STATUS", plus4::kStatus},
    {"C264_DFLTN", plus4::kDfltn},   {"C264_DFLTO", plus4::kDflto},   {"C264_FNLEN", plus4::kFnlen},
    {"C264_LA", plus4::kLa},         {"C264_SA", plus4::kSa},         {"C264_FA", plus4::kFa},
    {"C264_FNADR", plus4::kFnadr},   {"C264_NDX", plus4::kNdx},       {"C264_CURBNK", plus4::kCurbnk},
    {"C264_CHRGET", plus4::kChrget}, {"C264_FETCH", plus4::kFetch},   {"C264_KEYD", plus4::kKeyd},
    {"C264_MEMTOP", plus4::kMemtop}, {"C264_XMAX", plus4::kXmax},     {"C264_KYNDX", plus4::kKyndx},
    {"C264_PAT", plus4::kPat},       {"C264_IERROR", plus4::kBasicVectors},
    {"C264_ITIME", plus4::kKernalVectors},
    {"C128_TXTTAB", kC128Txttab}, {"C128_VARTAB", kC128Vartab}, {"C128_ARYTAB", kC128Arytab},
    {"C128_STREND", kC128Strend}, {"C128_FRETOP", kC128Fretop}, {"C128_MAX_MEM_1", kC128MaxMem1},
    {"C128_CHRGET", kC128Chrget}, {"C128_INIT_STATUS", kC128InitStatus}, {"C128_TEXT_TOP", kC128TextTop},
    {"C128_MAX_MEM_0", kC128MaxMem0}, {"C128_BA", kC128Ba}, {"C128_FNBANK", kC128Fnbank},
    {"C128_NDX", kC128Ndx}, {"C128_KYNDX", kC128Kyndx}, {"C128_KEYD", kC128Keyd}, {"C128_XMAX", kC128Xmax},
};

}  // namespace zq::machine
