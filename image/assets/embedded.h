// The embedded loader and file-browser programs, in PRG form (two bytes of
// load address, then the code), compiled in from the binaries beside their
// 6502 sources.
#pragma once

#include "core/byte_order.h"

namespace zq {

enum class EmbeddedProgram {
  kLoaderZq1,           // types 1 and every type without its own loader
  kLoaderZq2,           // types 2 and 3
  kLoaderHucky64,       // 7
  kLoaderMagicDesk,     // 8
  kLoaderEasyFlash,     // 9
  kLoaderMegaBit128,    // 10, hardware revision other than 1
  kLoaderMegaBit128R1,  // 10, hardware revision 1
  kLoaderFRom128,       // 11
  kLoaderFRom264,       // 12
  kLoaderZq2_128,       // 22
  kLoaderMagicDesk128,  // 28
  kLoaderMagicDesk264,  // 38
  kBrowserC64Large,     // file browser for 1, 2, 3 ($0801)
  kBrowserC64,          // file browser for 7, 8, 9 ($0801)
  kBrowserC128,         // 10, 11, 22, 28 ($1C01)
  kBrowser264,          // 12, 38 ($1001)
  kBrowserCartA,        // cartridge form ($8000): variant FB1 of 1, browser of the rest
  kBrowserCartB,        // cartridge form ($8000): variant FB1 of 2 and 3
};

// The program's bytes (PRG form); they live for the whole run.
Bytes EmbeddedCode(EmbeddedProgram program);

}  // namespace zq
