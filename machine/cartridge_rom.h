// The ROM of a cartridge board as its chips fill it, for the boards of
// every computer (machine/c64/c64_cartridges.cpp, machine/264/264_cartridges.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/crt.h"
#include "machine/cartridge.h"

namespace zq::machine {

inline constexpr size_t k8K = 0x2000;
inline constexpr size_t k16K = 0x4000;

// ROM as halves per bank (8K on the C64: ROML and ROMH; 16K on the 264: the
// low and the high ROM); a half no packet filled is absent (open).
struct RomBanks {
  size_t half = k8K;
  std::vector<std::vector<uint8_t>> lo, hi;
  uint32_t count = 0;  // highest bank + 1
  uint32_t mask = 0;   // the bank lines a board of this size decodes

  const uint8_t* Lo(uint32_t bank) const { return bank < lo.size() && !lo[bank].empty() ? lo[bank].data() : nullptr; }
  const uint8_t* Hi(uint32_t bank) const { return bank < hi.size() && !hi[bank].empty() ? hi[bank].data() : nullptr; }
};

// Places every packet in halves of `rom.half` bytes: the low half from
// $8000, the high half behind it (a packet may fill both); on the C64 ROMH
// also loads at $E000. `maxBanks` bounds the bank number. 0 or
// kCartBadChip.
[[nodiscard]] int LoadChips(const CrtHeader& crt, uint32_t maxBanks, RomBanks& rom);

inline CartRegister Reg(const char* name, uint8_t value) { return CartRegister{name, value}; }

}  // namespace zq::machine
