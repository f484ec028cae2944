// Where the usable bytes of a cartridge's banks lie: the window a bank is
// seen in, the hole inside that window and the unusable tail behind it, as
// the row of a cartridge type or the property block of its loader gives
// them; and the steps between image positions that follow from them.
//
// Physical offsets count the bytes of the image file (bank after bank of
// bankSizeP bytes); logical offsets count only the usable bytes.
#pragma once

#include <cstdint>

#include "core/byte_order.h"
#include "carts/cart_types.h"

namespace zq {

// The geometry of one bank, in physical bank offsets.
struct BankGeometry {
  uint16_t bankSizeP = 0;  // bytes a bank occupies in the image file; 0: no banks
  uint16_t bankSizeL = 0;  // bytes of a bank that hold menu data and programs
  uint16_t windowEnd = 0;  // end of the usable part of a bank (the tail follows)
  uint16_t gapStart = 0;   // the hole inside the window; gapSize 0: none
  uint16_t gapEnd = 0;
  uint16_t gapSize = 0;
  bool stepped = false;    // positions step over the hole and the tail
};

// Gives `c` the bank window its cartridge type's row implies: a whole bank
// of bankSizeP bytes seen at $8000 (bankLB $8000, bankUB $8000 + bankSizeP
// in 16 bits, so that $8000 banks give 0: the window is still $8000 wide).
void BankWindowOfRow(CartProp& c);

// Takes the 12-byte cartridge property block at the start of `block` into
// `c`, whose cartridge type's row is `row`: bankSizeP, bankLB, bankUB, gap0_LB, gap0_UB from it, gap0_size =
// gap0_UB - gap0_LB and bankSizeL = bankUB - bankLB - gap0_size (16 bits);
// `blockType` gets the block's cartridge type. When the block fits, gapMode
// becomes the cartridge type if bankSizeL differs from bankSizeP.
// 0: taken; 1: the block is made for another cartridge type than c.cartType;
// 2: its window or hole does not fit a bank of `row` (bank size other than
// the row's, window empty or larger than the bank, hole upside
// down, outside the window or filling it). On 1 and 2 the window fields
// hold the block's values all the same and gapMode is unchanged.
// -1: `block` is shorter than 12 bytes; nothing is changed.
[[nodiscard]] int CartPropTakeBlock(CartProp& c, const CartTypeInfo& row, Bytes block, uint8_t& blockType);

// The geometry of a record whose window is set (by BankWindowOfRow or
// CartPropTakeBlock): a window of 0 counts as the whole bank; positions are
// stepped when the record has a gap mode and the bank a hole or a tail.
BankGeometry BankGeometryOf(const CartProp& c);

// The first usable physical image offset at or after `physical`: an offset
// in the hole moves to its end, one in the bank tail to the next bank (and
// over a hole that opens it). A geometry that is not stepped returns
// `physical` as it is.
uint64_t BankNextUsable(const BankGeometry& g, uint64_t physical);

// The usable bytes from the physical image offset `physical` on before the
// hole or the end of the window: 0 inside either; for a geometry without
// banks, 0.
uint32_t BankRun(const BankGeometry& g, uint64_t physical);

// The physical bank offset of the logical bank offset `logical` (below
// bankSizeL): behind the start of the hole the hole's size is added.
uint16_t BankPhysicalOffset(const BankGeometry& g, uint16_t logical);
// The logical bank offset of a usable physical bank offset.
uint16_t BankLogicalOffset(const BankGeometry& g, uint16_t physical);

}  // namespace zq
