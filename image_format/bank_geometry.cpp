/*
 * Works out which bytes of a cartridge bank are usable and steps image positions over the others.
 * CartPropTakeBlock or BankWindowOfRow sets the window of a CartProp, and BankGeometryOf turns it
 * into offsets from the start of the bank. BankNextUsable, BankRun and the two offset conversions
 * then work on that geometry alone and keep no state.
 */
#include "image_format/bank_geometry.h"

#include "image_format/loader_layout.h"

namespace zq {
namespace {

// The window and hole of `c` fit a bank of its cartridge type's row.
bool Fits(const CartProp& c, const CartTypeInfo& row) {
  // The 16-bit difference also holds for a window that ends at $10000: bankUB 0 less bankLB $8000
  // gives $8000.
  const uint16_t window = static_cast<uint16_t>(c.bankUB - c.bankLB);
  if (c.bankSizeP != row.bankSizeP || window == 0 || window > c.bankSizeP)
    return false;
  if (c.gap0_size != 0) {
    const uint16_t start = static_cast<uint16_t>(c.gap0_LB - c.bankLB);
    const uint16_t end = static_cast<uint16_t>(c.gap0_UB - c.bankLB);
    if (start >= end || end > window) return false;
  }
  // bankSizeL is 0 when the hole fills the whole window, which would leave nothing to store in.
  return c.bankSizeL != 0;
}

bool InHole(const BankGeometry& g, uint32_t offset) {
  return g.gapSize > 0 && offset >= g.gapStart && offset < g.gapEnd;
}

}  // namespace

void BankWindowOfRow(CartProp& c) {
  c.bankLB = loader::kRomBase;
  c.bankUB = static_cast<uint16_t>(loader::kRomBase + c.bankSizeP);
}

int CartPropTakeBlock(CartProp& c, const CartTypeInfo& row, Bytes block, uint8_t& blockType) {
  if (block.size() < loader::prop::kSize) return -1;
  blockType = block[loader::prop::kCartType];
  c.bankSizeP = Le16(block, loader::prop::kBankSizeP);
  c.bankLB = Le16(block, loader::prop::kBankLB);
  c.bankUB = Le16(block, loader::prop::kBankUB);
  c.gap0_LB = Le16(block, loader::prop::kGap0LB);
  c.gap0_UB = Le16(block, loader::prop::kGap0UB);
  c.gap0_size = static_cast<uint16_t>(c.gap0_UB - c.gap0_LB);
  // A window of $8000-$A000 with a hole of $9E00-$9F00 gives gap0_size $100 and bankSizeL $1F00.
  c.bankSizeL = static_cast<uint16_t>(c.bankUB - c.bankLB - c.gap0_size);
  // The type is compared before the fit, so a foreign block returns 1 even if its window would not
  // fit either.
  if (blockType != c.cartType) return 1;
  if (!Fits(c, row)) return 2;
  if (c.bankSizeP != c.bankSizeL) c.gapMode = c.cartType;
  return 0;
}

BankGeometry BankGeometryOf(const CartProp& c) {
  BankGeometry g;
  g.bankSizeP = c.bankSizeP;
  g.bankSizeL = c.bankSizeL;
  g.windowEnd = static_cast<uint16_t>(c.bankUB - c.bankLB);
  if (g.windowEnd == 0) g.windowEnd = c.bankSizeP;  // no window set: the whole bank
  g.gapStart = static_cast<uint16_t>(c.gap0_LB - c.bankLB);
  g.gapEnd = static_cast<uint16_t>(c.gap0_UB - c.bankLB);
  g.gapSize = c.gap0_size;
  g.stepped = c.gapMode != 0 && (c.gap0_size != 0 || c.bankSizeP != c.bankSizeL);
  return g;
}

// Example: with $2000 banks, a hole at 0-$100 and a window end of $1F00, offset $1F80 moves to
// $2000 and from there to $2100.
uint64_t BankNextUsable(const BankGeometry& g, uint64_t physical) {
  if (!g.stepped || g.bankSizeP == 0) return physical;
  // After the hole the tail may follow, and after the tail a hole that
  // opens the next bank.
  for (;;) {
    const uint32_t offset = static_cast<uint32_t>(physical % g.bankSizeP);
    uint32_t skip = 0;
    if (InHole(g, offset))
      skip = g.gapEnd - offset;
    else if (offset >= g.windowEnd)
      skip = g.bankSizeP - offset;
    if (skip == 0) return physical;
    physical += skip;
  }
}

// With a hole at $1E00-$1F00 and a window end of $2000, offset $1D00 has a run of $100 up to the
// hole, and $1F00 has $100 up to the window end.
uint32_t BankRun(const BankGeometry& g, uint64_t physical) {
  if (g.bankSizeP == 0) return 0;
  const uint32_t offset = static_cast<uint32_t>(physical % g.bankSizeP);
  if (g.gapSize > 0 && offset < g.gapStart) return g.gapStart - offset;
  if (InHole(g, offset) || offset >= g.windowEnd) return 0;
  return g.windowEnd - offset;
}

// With that hole, logical $1DFF stays as it is and logical $1E00 becomes $1F00.
uint16_t BankPhysicalOffset(const BankGeometry& g, uint16_t logical) {
  if (g.gapSize > 0 && logical >= g.gapStart) return static_cast<uint16_t>(logical + g.gapSize);
  return logical;
}

uint16_t BankLogicalOffset(const BankGeometry& g, uint16_t physical) {
  if (g.gapSize > 0 && physical >= g.gapEnd) return static_cast<uint16_t>(physical - g.gapSize);
  return physical;
}

}  // namespace zq
