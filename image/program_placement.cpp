// Where a program starts in the banks: ROM programs are aligned so that
// the cartridge can show them in its window.
#include "image/program_placement.h"

#include "carts/cart_types.h"

namespace zq {
namespace {

constexpr uint32_t k8K = 0x2000;
constexpr uint32_t k16K = 0x4000;

bool IsUltimax(const FPropNode& node) { return CartModeOfConfig(node.config) == kCartUltimax; }

}  // namespace

uint32_t PlaceProgram(const CartProp& geometry, FPropNode& node, uint32_t p) {
  const uint16_t bankSize = geometry.bankSizeP;
  const uint32_t lo = p % k16K;
  const uint32_t base = p - lo;
  const bool rom = node.loadMode == kLoadZqRom || node.loadMode == kLoadZqXrom;
  if (bankSize == k16K && rom) {
    if (IsUltimax(node) && node.effectiveSize <= k8K) {
      if (node.loadMode == kLoadZqRom)
        p = lo < k8K ? base + k8K : lo == k8K ? p : base + 0x6000;
      else
        p = lo == 0 ? p : base + k16K;
      if (node.bufferSize < k8K) node.effectiveSize = k8K;
    } else {
      if (node.effectiveSize > k8K) node.loadMode = kLoadZqRom;
      if (node.loadMode == kLoadZqRom)
        p = lo != 0 ? base + k16K : p;
      else
        p = lo < k8K ? base + k8K : lo == k8K ? p : base + 0x6000;
    }
  } else if (bankSize == k8K && node.loadMode == kLoadZqRom && p % k8K != 0) {
    p += k8K - p % k8K;
  }
  return p;
}

}  // namespace zq
