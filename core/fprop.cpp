#include "core/fprop.h"

#include <cstdio>


namespace zq {

namespace {

// Each memory configuration and its EXROM/GAME bits in the config byte.
struct CartModeLines {
  int32_t mode;
  uint32_t lines;  // bits 7-6 of the config byte, shifted down
};
constexpr CartModeLines kCartModeLines[] = {
    {kCart8K, 0b01}, {kCart16K, 0b00}, {kCartUltimax, 0b10}, {kCartOff, 0b11}};

}  // namespace

uint32_t LinesOfCartMode(int32_t cartMode) {
  for (const CartModeLines& row : kCartModeLines)
    if (row.mode == cartMode) return row.lines;
  return 0b11;
}

int32_t CartModeOfConfig(uint32_t config) {
  const uint32_t lines = ConfigLines(config);
  for (const CartModeLines& row : kCartModeLines)
    if (row.lines == lines) return row.mode;
  return kCartOff;  // not reached: every value of two bits has a row
}

int FPropListNew(std::unique_ptr<FPropList>& out) {
  out = std::make_unique<FPropList>();
  return 0;
}

int FPropNodeNew(int32_t systemType, std::unique_ptr<FPropNode>& out) {
  out = std::make_unique<FPropNode>();
  out->system = systemType;
  return 0;
}

int FPropListAdd(FPropList& list, std::unique_ptr<FPropNode> node) {
  ListInsert(list, std::move(node), -1);
  return 0;
}

}  // namespace zq
