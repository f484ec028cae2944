// The C64's PLA: what the CPU sees in each 4K page for the processor-port
// bits LORAM, HIRAM, CHAREN and the cartridge's /EXROM and /GAME lines.
#pragma once

#include <array>
#include <cstdint>

namespace zq::machine {

// The cartridge line states, numbered like the CRT kinds 0-3.
enum class CartMode : uint8_t { kOff = 0, k8K = 1, k16K = 2, kUltimax = 3 };

// The mode of two line levels as a CRT header stores them (0 = asserted).
CartMode CartModeFromLines(uint8_t exromLevel, uint8_t gameLevel);
const char* CartModeName(CartMode mode);  // "off", "8K", "16K", "Ultimax"

enum class Area : uint8_t {
  kRam, kBasic, kKernal, kChar, kIo, kRoml, kRomh,
  kOpen,  // no chip answers: reads give the open-bus value, writes are lost
};
const char* AreaName(Area area);  // "RAM", "BASIC", ... for messages and tests

// One entry per 4K page ($0000, $1000, ... $F000).
using PlaMap = std::array<Area, 16>;

// The map for the port bits as the PLA sees them (`portBits` bits 0-2 =
// LORAM, HIRAM, CHAREN; higher bits ignored) and the cartridge lines.
// Ultimax ignores the port bits. Pure; never fails.
PlaMap PlaCompute(uint8_t portBits, CartMode mode);

}  // namespace zq::machine
