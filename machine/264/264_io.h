// The 264's I/O the machine keeps besides the TED (machine/264/ted.h): the ROM
// bank latch written at $FDD0-$FDDF, the keyboard latch at $FD30, the RAM
// fitted and the slot the cartridge is plugged into.
#pragma once

#include <cstdint>

namespace zq::machine {

// The ROMs the bank latch can pick for $8000-$BFFF and $C000-$FFFF: n of
// $FDD0 + n holds one in bits 1-0 (low) and one in bits 3-2 (high).
enum class Slot264 : uint8_t {
  kSystem = 0,      // BASIC low, KERNAL high
  kFunction = 1,    // the internal function ROM (3-plus-1 on a Plus/4)
  kCartridge1 = 2,  // cartridge slot 1 (C1 low, C1 high)
  kCartridge2 = 3,  // cartridge slot 2
};

struct Io264 {
  uint8_t romSelect = 0;   // n of the last $FDD0 + n written
  uint8_t keyLatch = 0xFF; // the columns written to $FD30
  uint32_t ramSize = 0x10000;  // 16K, 32K or 64K; smaller RAM repeats every ramSize bytes
  Slot264 slot = Slot264::kFunction;  // where the cartridge sits
};

}  // namespace zq::machine
