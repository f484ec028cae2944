// The cartridge hardware codes: the vocabulary every floor names a
// cartridge type with (the per-type rules live in carts/cart_types.h; the
// loader's property block carries the code of the type it is made for).
#pragma once

#include <cstdint>

namespace zq {

enum CartType : int32_t {
  kCartZq1 = 1, kCartZq2 = 2, kCartZq15 = 3, kCartUniProm64 = 6, kCartHucky64 = 7,
  kCartMagicDesk = 8, kCartEasyFlash = 9, kCartMegaBit128 = 10, kCartFRom128 = 11,
  kCartFRom264 = 12, kCartZq2_128 = 22, kCartMagicDesk128 = 28, kCartMagicDesk264 = 38
};

// The geometry of the build's cartridge type (one record per run).
struct CartProp {
  uint32_t cartType = 0;
  uint32_t gapMode = 0;
  uint32_t system = 0;
  uint16_t bankSizeP = 0;
  uint16_t bankSizeL = 0;
  uint16_t bankCountMax = 0;
  uint16_t bankCountEff = 0;
  uint16_t bankLB = 0;
  uint16_t bankUB = 0;
  uint16_t gap0_LB = 0;
  uint16_t gap0_UB = 0;
  uint16_t gap0_size = 0;
  uint32_t romSizeSet = 0;
  uint32_t romSizeMax = 0;
  uint32_t romSizeEff = 0;
  uint16_t codeStart = 0;
  const uint8_t* code = nullptr;  // borrowed from the loader's node
  uint32_t codeSize = 0;
  uint32_t zqFamily = 0;
  uint16_t offsMagic = 0;
  uint16_t cartProp = 0;
};

}  // namespace zq
