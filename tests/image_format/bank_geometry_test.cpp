// The bank geometry of a type's row and of a loader's property block, the
// blocks that do not fit, and the step to the next usable byte.
#include "image_format/bank_geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "image/image_fixture.h"

namespace zq {
namespace {

using zqtest::PropBlock;

// The 12 bytes of a property block.
std::vector<uint8_t> BlockBytes(const PropBlock& b) {
  // Byte 0 is the block's own length and byte 1 the type; five little-endian words follow, so a
  // bankUB of $FF00 is stored as 00 FF in bytes 6 and 7.
  std::vector<uint8_t> bytes(12);
  bytes[0] = 12;
  bytes[1] = b.cartType;
  PutLe16(bytes, 2, b.bankSizeP);
  PutLe16(bytes, 4, b.bankLB);
  PutLe16(bytes, 6, b.bankUB);
  PutLe16(bytes, 8, b.gapLB);
  PutLe16(bytes, 10, b.gapUB);
  return bytes;
}

// The record of `cartType` with the window of its row, or of `block`.
CartProp WithWindow(int32_t cartType, const std::optional<PropBlock>& block) {
  CartProp c;
  // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns
  // a value; a failed check here is reported and the test goes on.
  EXPECT_EQ(CartPropInit(c, 0, cartType), 0);
  if (!block) {
    BankWindowOfRow(c);
    return c;
  }
  // Starts at 0, which is neither of the types used with a block here (10 and 22), so the check
  // below passes only if the call has stored the block's type.
  uint8_t blockType = 0;
  EXPECT_EQ(CartPropTakeBlock(c, CartTypeRules(cartType), BlockBytes(*block), blockType), 0);
  EXPECT_EQ(blockType, cartType);
  return c;
}

// Sizes and ends are offsets from the start of the bank, while the block holds addresses. With
// bankLB $8000, a bankUB of $FF00 gives windowEnd $7F00 and a hole at $D700-$D800 becomes
// $5700-$5800. Upper ends are exclusive.
struct GeometryCase {
  const char* name;
  int32_t cartType;
  std::optional<PropBlock> block;  // none: the row's window
  // In the rows with a block, bankSizeL is windowEnd less gapSize: $7F00 - $100 = $7E00.
  uint16_t bankSizeP, bankSizeL, windowEnd;
  uint16_t gapStart, gapEnd, gapSize;  // start and end only where there is a hole
  // True where a hole or an unused tail must be skipped. A tail alone is enough: the revision 1
  // block has no hole, but its window ends $100 before the $8000 bank does.
  bool stepped;
};

TEST(BankGeometry, FromTheRowOrThePropertyBlock) {
  const GeometryCase cases[] = {
      {"ZQ-1 row", kCartZq1, std::nullopt, 0x4000, 0x4000, 0x4000, 0, 0, 0, false},
      {"Hucky row", kCartHucky64, std::nullopt, 0x2000, 0x2000, 0x2000, 0, 0, 0, false},
      // $8000 + $8000 wraps to 0 in 16 bits: still the whole bank, and the
      // $800 the type cannot use are not stepped over.
      {"F-ROM 264 row", kCartFRom264, std::nullopt, 0x8000, 0x7800, 0x8000, 0, 0, 0, false},
      {"MegaBit block", kCartMegaBit128, PropBlock{10, 0x8000, 0x8000, 0xFF00, 0xD700, 0xD800}, 0x8000, 0x7E00,
       0x7F00, 0x5700, 0x5800, 0x100, true},
      {"MegaBit revision 1 block", kCartMegaBit128, PropBlock{10, 0x8000, 0x8000, 0xFF00, 0, 0}, 0x8000, 0x7F00,
       0x7F00, 0, 0, 0, true},
      {"hole opening the bank", kCartMegaBit128, PropBlock{10, 0x8000, 0x8000, 0xFF00, 0x8000, 0x8200}, 0x8000,
       0x7D00, 0x7F00, 0, 0x200, 0x200, true},
      {"ZQ-2 128 block", kCartZq2_128, PropBlock{22, 0x4000, 0x8000, 0xC000, 0, 0}, 0x4000, 0x4000, 0x4000, 0, 0,
       0, false},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CartProp record = WithWindow(c.cartType, c.block);
    // gapMode carries the cartridge type itself when banks are stepped, and 0 when they are read
    // straight through.
    EXPECT_EQ(record.gapMode, c.stepped ? static_cast<uint32_t>(c.cartType) : 0u);
    const BankGeometry g = BankGeometryOf(record);
    EXPECT_EQ(g.bankSizeP, c.bankSizeP);
    EXPECT_EQ(g.bankSizeL, c.bankSizeL);
    EXPECT_EQ(g.windowEnd, c.windowEnd);
    EXPECT_EQ(g.gapSize, c.gapSize);
    if (c.gapSize != 0) {
      EXPECT_EQ(g.gapStart, c.gapStart);
      EXPECT_EQ(g.gapEnd, c.gapEnd);
    }
    EXPECT_EQ(g.stepped, c.stepped);
  }
}

// Result 1 means the block is for another type, 2 that its geometry does not fit, and -1 that it
// is shorter than the 12 bytes it announces.
TEST(BankGeometry, BlocksThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    int rc;
  };
  // Each block breaks one rule for a type with $8000 banks. For example, the window $4000-$C100
  // spans $8100 bytes, $100 more than the bank, and the hole at $FF80 starts after the window's
  // end at $FF00.
  const Case cases[] = {
      {"another type", BlockBytes({22, 0x8000, 0x8000, 0xFF00, 0, 0}), 1},
      {"another bank size", BlockBytes({10, 0x4000, 0x8000, 0xC000, 0, 0}), 2},
      {"empty window", BlockBytes({10, 0x8000, 0x8000, 0x8000, 0, 0}), 2},
      {"window beyond the bank", BlockBytes({10, 0x8000, 0x4000, 0xC100, 0, 0}), 2},
      {"hole beyond the window", BlockBytes({10, 0x8000, 0x8000, 0xFF00, 0xFF80, 0xFFC0}), 2},
      {"hole upside down", BlockBytes({10, 0x8000, 0x8000, 0xFF00, 0xD800, 0xD700}), 2},
      {"hole filling the window", BlockBytes({10, 0x8000, 0x8000, 0xFF00, 0x8000, 0xFF00}), 2},
      {"block cut short", std::vector<uint8_t>{12, 10, 0x00, 0x80, 0x00, 0x80, 0x00, 0xFF, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, so the state checked below can't come from an earlier block.
    CartProp record;
    ASSERT_EQ(CartPropInit(record, 0, kCartMegaBit128), 0);
    uint8_t blockType = 0;
    EXPECT_EQ(CartPropTakeBlock(record, CartTypeRules(kCartMegaBit128), c.block, blockType), c.rc);
    // A refused block must leave stepping off, both in the record and in the geometry derived from
    // it.
    EXPECT_EQ(record.gapMode, 0u);
    EXPECT_FALSE(BankGeometryOf(record).stepped);
  }
}

TEST(BankGeometry, StepsToTheNextUsableByte) {
  const CartProp megaBit = WithWindow(kCartMegaBit128, PropBlock{10, 0x8000, 0x8000, 0xFF00, 0xD700, 0xD800});
  const CartProp opening = WithWindow(kCartMegaBit128, PropBlock{10, 0x8000, 0x8000, 0xFF00, 0x8000, 0x8200});
  const CartProp zq1 = WithWindow(kCartZq1, std::nullopt);
  struct Case {
    const char* name;
    // A reference, so the records above have to outlive the table.
    const CartProp& record;
    // Counted through the whole image, not within one bank: $D780 is offset $5780 of bank 1,
    // inside the hole, so the next usable byte is $8000 + $5800 = $D800.
    uint64_t physical;
    uint64_t next;     // the next usable byte
    // 0 when `physical` itself lies in a hole or tail. A run stops at the hole, the window's end
    // or the bank's end: ZQ-1 at $7F00 has $100 bytes left in its $4000 bank.
    uint32_t runHere;  // usable bytes from `physical` on
    uint32_t runNext;  // usable bytes from `next` on
  };
  const Case cases[] = {
      {"bank start", megaBit, 0x0000, 0x0000, 0x5700, 0x5700},
      {"last byte before the hole", megaBit, 0x56FF, 0x56FF, 1, 1},
      {"hole start", megaBit, 0x5700, 0x5800, 0, 0x2700},
      {"hole end", megaBit, 0x57FF, 0x5800, 0, 0x2700},
      {"last byte of the window", megaBit, 0x7EFF, 0x7EFF, 1, 1},
      {"tail", megaBit, 0x7F00, 0x8000, 0, 0x5700},
      {"hole of bank 1", megaBit, 0xD780, 0xD800, 0, 0x2700},
      {"tail of bank 1", megaBit, 0xFFFF, 0x10000, 0, 0x5700},
      {"hole opening bank 0", opening, 0x0000, 0x0200, 0, 0x7D00},
      {"tail, then the hole opening bank 1", opening, 0x7F00, 0x8200, 0, 0x7D00},
      {"no steps without a hole or tail", zq1, 0x7F00, 0x7F00, 0x100, 0x100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BankGeometry g = BankGeometryOf(c.record);
    // A usable byte is its own next one. One call must clear a tail and the hole that follows it:
    // $7F00 leads to $8000, which opens with a $200 hole, hence $8200.
    EXPECT_EQ(BankNextUsable(g, c.physical), c.next);
    EXPECT_EQ(BankRun(g, c.physical), c.runHere);
    EXPECT_EQ(BankRun(g, c.next), c.runNext);
  }
  EXPECT_EQ(BankRun(BankGeometry{}, 0x100), 0u);  // no banks: nothing to run in
}

}  // namespace
}  // namespace zq
