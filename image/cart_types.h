// Cartridge types, their names and the image geometry that follows from the
// type and the requested ROM size.
#pragma once

#include <cstdint>
#include <memory>

#include "driver/fprop.h"

namespace zq {

// Cartridge hardware codes.
enum CartType : int32_t {
  kCartZq1 = 1, kCartZq2 = 2, kCartZq15 = 3, kCartUniProm64 = 6, kCartHucky64 = 7,
  kCartMagicDesk = 8, kCartEasyFlash = 9, kCartMegaBit128 = 10, kCartFRom128 = 11,
  kCartFRom264 = 12, kCartZq2_128 = 22, kCartMagicDesk128 = 28, kCartMagicDesk264 = 38
};

// One row per cartridge type: every per-type rule of the builder is a column
// here, looked up by code (the codes are sparse), never by position.
struct CartTypeInfo {
  int32_t code;
  const char* longName;   // reports
  const char* shortName;  // page headers, exact letter case
  int32_t system;
  uint16_t bankSizeP;
  uint16_t bankSizeL;
  uint16_t bankCountMax;
  uint32_t romSizeMax;
  uint32_t zqFamily;
};

// The row of `code`, or null for a code without one.
const CartTypeInfo* FindCartType(int32_t code);
// Every row, in code order (for tests and loops).
const CartTypeInfo* CartTypeTable(size_t& count);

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

// Long name ("ZQ-1", ...), "-" where there is none.
const char* CartTypeName(int32_t code);
// Short name for page headers ("zq-1", ...), "-" where there is none.
const char* CartTypeShortName(int32_t code);
// "C64", "c128", "264", else "*unknown".
const char* SystemTypeName(int32_t system);
// "8KB", "16KB", "Ultimax", "OFF", else "*unknown".
const char* CartModeName(int32_t mode);

// Fills `record` for `cartType` and the requested ROM size in bytes (0 = none).
// Returns 0, or -1 for cartridge type 0 (only cartType and romSizeSet set).
[[nodiscard]] int CartPropInit(CartProp& record, uint32_t romSizeSet, int32_t cartType);

// Creates the list's record for its cartType and stores it in `cprop`.
// Returns 0, or -2 when it cannot be allocated (the caller reports and ends).
[[nodiscard]] int CartPropNew(FPropList& list, uint32_t romSizeSet);

}  // namespace zq
