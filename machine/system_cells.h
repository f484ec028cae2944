// The KERNAL and BASIC RAM cells the machine's C++ reads or writes, of
// the C64, of the C128 (machine/c128/c128_rom.h) and of the 264 (namespace
// c264): the BASIC state its hand-over checks look at, the channel cells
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

namespace c264 {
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
}  // namespace c264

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
    {"C264_TXTTAB", c264::kTxttab}, {"C264_VARTAB", c264::kVartab}, {"C264_ARYTAB", c264::kArytab},
    {"C264_STREND", c264::kStrend}, {"C264_FRETOP", c264::kFretop}, {"C264_MEMSIZ", c264::kMemsiz},
    {"C264_TXTPTR", c264::kTxtptr}, {"C264_RUNMOD", c264::kRunmod}, {"C264_STATUS", c264::kStatus},
    {"C264_DFLTN", c264::kDfltn},   {"C264_DFLTO", c264::kDflto},   {"C264_FNLEN", c264::kFnlen},
    {"C264_LA", c264::kLa},         {"C264_SA", c264::kSa},         {"C264_FA", c264::kFa},
    {"C264_FNADR", c264::kFnadr},   {"C264_NDX", c264::kNdx},       {"C264_CURBNK", c264::kCurbnk},
    {"C264_CHRGET", c264::kChrget}, {"C264_FETCH", c264::kFetch},   {"C264_KEYD", c264::kKeyd},
    {"C264_MEMTOP", c264::kMemtop}, {"C264_XMAX", c264::kXmax},     {"C264_KYNDX", c264::kKyndx},
    {"C264_PAT", c264::kPat},       {"C264_IERROR", c264::kBasicVectors},
    {"C264_ITIME", c264::kKernalVectors},
    {"C128_TXTTAB", kC128Txttab}, {"C128_VARTAB", kC128Vartab}, {"C128_ARYTAB", kC128Arytab},
    {"C128_STREND", kC128Strend}, {"C128_FRETOP", kC128Fretop}, {"C128_MAX_MEM_1", kC128MaxMem1},
    {"C128_CHRGET", kC128Chrget}, {"C128_INIT_STATUS", kC128InitStatus}, {"C128_TEXT_TOP", kC128TextTop},
    {"C128_MAX_MEM_0", kC128MaxMem0}, {"C128_BA", kC128Ba}, {"C128_FNBANK", kC128Fnbank},
    {"C128_NDX", kC128Ndx}, {"C128_KYNDX", kC128Kyndx}, {"C128_KEYD", kC128Keyd}, {"C128_XMAX", kC128Xmax},
};

}  // namespace zq::machine
