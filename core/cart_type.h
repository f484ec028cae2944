// The cartridge hardware codes: the vocabulary every floor names a
// cartridge type with (the per-type rules live in image/cart_types.h; the
// loader's property block carries the code of the type it is made for).
#pragma once

#include <cstdint>

namespace zq {

enum CartType : int32_t {
  kCartZq1 = 1, kCartZq2 = 2, kCartZq15 = 3, kCartUniProm64 = 6, kCartHucky64 = 7,
  kCartMagicDesk = 8, kCartEasyFlash = 9, kCartMegaBit128 = 10, kCartFRom128 = 11,
  kCartFRom264 = 12, kCartZq2_128 = 22, kCartMagicDesk128 = 28, kCartMagicDesk264 = 38
};

}  // namespace zq
