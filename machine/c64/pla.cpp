/*
 * Works out what the CPU sees in each 4K page. CartModeFromLines turns the two line levels into a
 * mode, and PlaCompute combines that mode with the port bits into a new map; no state is kept
 * between calls.
 */
#include "machine/c64/pla.h"

#include <cstddef>

namespace zq::machine {

CartMode CartModeFromLines(uint8_t exromLevel, uint8_t gameLevel) {
  const bool exrom = exromLevel == 0;
  const bool game = gameLevel == 0;
  if (exrom) return game ? CartMode::k16K : CartMode::k8K;
  return game ? CartMode::kUltimax : CartMode::kOff;
}

const char* CartModeName(CartMode mode) {
  switch (mode) {
    case CartMode::kOff: return "off";
    case CartMode::k8K: return "8K";
    case CartMode::k16K: return "16K";
    case CartMode::kUltimax: return "Ultimax";
  }
  return "?";
}

const char* AreaName(Area area) {
  // The names stand in the order of Area's enumerators, so a new area needs its name at the same
  // position.
  constexpr const char* kNames[] = {"RAM", "BASIC", "KERNAL", "CHAR", "I/O", "ROML", "ROMH", "open"};
  return kNames[static_cast<size_t>(area)];
}

PlaMap PlaCompute(uint8_t portBits, CartMode mode) {
  PlaMap map;
  map.fill(Area::kRam);
  if (mode == CartMode::kUltimax) {
    // Only the first 4K of RAM, the two ROM windows and I/O answer.
    for (int page = 1; page < 16; ++page) map[page] = Area::kOpen;
    map[0x8] = map[0x9] = Area::kRoml;
    map[0xD] = Area::kIo;
    map[0xE] = map[0xF] = Area::kRomh;
    return map;
  }
  const bool loram = portBits & 1;
  const bool hiram = portBits & 2;
  const bool charen = portBits & 4;
  const bool exrom = mode == CartMode::k8K || mode == CartMode::k16K;
  if (exrom && loram && hiram) map[0x8] = map[0x9] = Area::kRoml;
  // Tested before BASIC, so that ROMH covers $A000 whenever HIRAM is set, even with LORAM clear.
  if (mode == CartMode::k16K && hiram) {
    map[0xA] = map[0xB] = Area::kRomh;
  } else if (loram && hiram) {
    map[0xA] = map[0xB] = Area::kBasic;
  }
  if (loram || hiram) {
    // With port bits 001, an 8K cartridge shows the character ROM at $D000, but a 16K one leaves
    // RAM there.
    if (charen) {
      map[0xD] = Area::kIo;
    } else if (!(mode == CartMode::k16K && !hiram)) {
      map[0xD] = Area::kChar;
    }
  }
  if (hiram) map[0xE] = map[0xF] = Area::kKernal;
  return map;
}

}  // namespace zq::machine
