/*
 * Holds a second copy of the cartridge type table, names and geometry, and checks the real table
 * and the functions built on it against that copy. Geometry is the bank count and effective size
 * that CartPropInit works out from a type code and a ROM size in bytes. Its tests start from a
 * record filled with leftover values, so a field the call fails to set shows up. BuildCartOf then
 * joins a type's row with that geometry, also for a code that has no row.
 */
#include "carts/cart_types.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using zq::CartProp;

// A record whose every field holds a leftover value.
CartProp Dirty() {
  // Static because the returned record keeps a pointer to these bytes after the function has
  // ended.
  static const uint8_t kCode[2] = {1, 2};
  CartProp p;
  // The value must not be 0, since most fields are later expected to be 0 and a field left alone
  // would otherwise pass.
  p.cartType = p.gapMode = p.system = 0xA5;
  p.bankSizeP = p.bankSizeL = p.bankCountMax = p.bankCountEff = p.bankLB = p.bankUB = 0xA5;
  p.gap0_LB = p.gap0_UB = p.gap0_size = p.codeStart = p.offsMagic = p.cartProp = 0xA5;
  p.romSizeSet = p.romSizeMax = p.romSizeEff = p.codeSize = p.zqFamily = 0xA5;
  p.code = kCode;
  return p;
}

struct TypeRow {
  int32_t code;
  // Both names are compared as C strings with case, so "mAGICdESK" must match letter for letter.
  const char* longName;
  const char* shortName;
  int32_t system;
  // The effective size counts banks of bankSizeL, which can be smaller than bankSizeP. Type 10 has
  // 32 banks of 0x7E00, which gives 0xFC000, below its romSizeMax of 0x100000.
  uint16_t bankSizeP, bankSizeL, bankCountMax;
  uint32_t romSizeMax, zqFamily;
};

// Every cartridge type with its names and geometry.
constexpr TypeRow kExpectedTypes[] = {
    {1, "ZQ-1", "zq-1", 64, 0x4000, 0x4000, 8, 0x20000, 1},
    {2, "ZQ-2", "zq-2", 64, 0x4000, 0x4000, 32, 0x80000, 1},
    {3, "ZQ-1.5", "zq-1.5", 64, 0x4000, 0x4000, 32, 0x80000, 1},
    {6, "UniProm-64", "uNIpRom64", 64, 0, 0, 0, 0x10000, 0},
    {7, "Hucky-64K", "hUCKY-64k", 64, 0x2000, 0x2000, 8, 0x10000, 0},
    {8, "MagicDesk", "mAGICdESK", 64, 0x2000, 0x2000, 128, 0x100000, 0},
    {9, "EasyFlash", "eASYfLASH", 64, 0x4000, 0x4000, 64, 0x100000, 0},
    {10, "MegaBit-128", "mEGAbIT", 128, 0x8000, 0x7E00, 32, 0x100000, 0},
    {11, "F-ROM 128", "u36", 128, 0x8000, 0x7F00, 1, 0x8000, 0},
    {12, "F-ROM 264", "fu-rom", 16, 0x8000, 0x7800, 1, 0x8000, 0},
    {22, "ZQ-2 128", "zq-2 128", 128, 0x4000, 0x4000, 32, 0x80000, 1},
    {28, "MagicDesk 128", "md-128", 128, 0x4000, 0x4000, 64, 0x100000, 0},
    {38, "MagicDesk 264", "md-264", 16, 0x4000, 0x4000, 128, 0x200000, 0},
};

TEST(CartTypeTable, HoldsEveryTypeOnceWithItsRow) {
  size_t count = 0;
  const zq::CartTypeInfo* table = zq::CartTypeTable(count);
  // With equal counts, no code twice, and every expected code found below, an extra or missing row
  // cannot go unnoticed.
  ASSERT_EQ(count, std::size(kExpectedTypes));
  std::set<int32_t> codes;
  for (size_t i = 0; i < count; ++i) EXPECT_TRUE(codes.insert(table[i].code).second) << table[i].code;

  for (const TypeRow& want : kExpectedTypes) {
    const zq::CartTypeInfo* row = zq::FindCartType(want.code);
    ASSERT_NE(row, nullptr) << want.code;
    EXPECT_STREQ(row->longName, want.longName);
    EXPECT_STREQ(row->shortName, want.shortName);
    EXPECT_STREQ(zq::CartTypeName(want.code), want.longName);
    EXPECT_STREQ(zq::CartTypeShortName(want.code), want.shortName);

    CartProp p;
    // A ROM size of 0 stands for all the banks the type can have, so bankCountEff must equal
    // bankCountMax below.
    ASSERT_EQ(zq::CartPropInit(p, 0, want.code), 0) << want.code;
    EXPECT_EQ(p.cartType, static_cast<uint32_t>(want.code));
    EXPECT_EQ(p.system, static_cast<uint32_t>(want.system)) << want.code;
    EXPECT_EQ(p.bankSizeP, want.bankSizeP) << want.code;
    EXPECT_EQ(p.bankSizeL, want.bankSizeL) << want.code;
    EXPECT_EQ(p.bankCountMax, want.bankCountMax) << want.code;
    EXPECT_EQ(p.bankCountEff, want.bankCountMax) << want.code;
    EXPECT_EQ(p.romSizeMax, want.romSizeMax) << want.code;
    // Starting from uint32_t keeps the product unsigned like the field it is compared with. Type 6
    // has no banks, so 0 is expected here although its romSizeMax is 0x10000.
    EXPECT_EQ(p.romSizeEff, uint32_t{want.bankSizeL} * want.bankCountMax) << want.code;
    EXPECT_EQ(p.zqFamily, want.zqFamily) << want.code;
  }
}

TEST(CartTypeTable, ComputerVariantsAreTypesOfThatComputer) {
  size_t count = 0;
  const zq::CartTypeInfo* table = zq::CartTypeTable(count);
  for (size_t i = 0; i < count; ++i) {
    const zq::CartTypeInfo& row = table[i];
    SCOPED_TRACE(row.code);
    // 0 means that the type has no variant for that computer; any other value is the code of the
    // variant's own row.
    if (row.onC128 != 0) {
      EXPECT_EQ(zq::CartTypeRules(row.onC128).system, 128);
    }
    if (row.on264 != 0) {
      EXPECT_EQ(zq::CartTypeRules(row.on264).system, 16);
    }
    // A type that chooses the C128 must exist there.
    if (row.selectsC128) {
      EXPECT_NE(row.onC128, 0);
    }
  }
}

TEST(CartTypeNames, CodesWithoutARow) {
  // The codes in the table run from 1 to 38 with gaps, so this range covers the gaps and a little
  // on both sides.
  for (int32_t code = -1; code <= 40; ++code) {
    if (zq::FindCartType(code)) continue;
    EXPECT_STREQ(zq::CartTypeName(code), "-") << code;
    EXPECT_STREQ(zq::CartTypeShortName(code), "-") << code;
  }
  // The loop skips codes that have a row; these three are checked whatever FindCartType says, and
  // 1000 lies outside the loop.
  EXPECT_STREQ(zq::CartTypeName(4), "-");
  EXPECT_STREQ(zq::CartTypeShortName(0), "-");
  EXPECT_STREQ(zq::CartTypeName(1000), "-");
}

TEST(SystemAndModeNames, KnownAndUnknown) {
  // One number goes to both functions. No number is known to both, so each row expects "*unknown"
  // from at least one of them.
  const struct {
    int32_t value;
    const char* system;
    const char* mode;
  } cases[] = {
      {64, "C64", "*unknown"}, {128, "c128", "*unknown"}, {16, "264", "*unknown"},
      {0, "*unknown", "8KB"},  {1, "*unknown", "16KB"},   {2, "*unknown", "Ultimax"},
      {3, "*unknown", "OFF"},  {4, "*unknown", "*unknown"}, {-1, "*unknown", "*unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(zq::SystemTypeName(c.value), c.system) << c.value;
    EXPECT_STREQ(zq::CartModeName(c.value), c.mode) << c.value;
  }
}

// The bank count is the ROM size divided by the bank size, rounded down and cut to 16 bits, and
// the effective size follows from that count. 100 KB for type 9 is 6.25 banks of 0x4000, so 6
// banks and 0x18000 bytes; 0xFFFFFFFF for type 7 is 0x7FFFF banks, of which 0xFFFF remain.
TEST(CartPropInit, GeometryFromTheRomSize) {
  const struct {
    int32_t cartType;
    uint32_t romSizeSet;
    uint16_t bankCountEff;
    uint32_t romSizeEff;
  } cases[] = {
      {2, 0, 32, 0x80000},
      {2, 256 * 1024, 16, 0x40000},
      {9, 100 * 1024, 6, 0x18000},        // truncated to whole banks
      {1, 8192, 0, 0},                    // 8192 is bytes: less than one bank
      {1, 8191u * 1024, 511, 511 * 0x4000},
      {1, 512 * 1024, 32, 0x80000},       // more than the hardware has: accepted
      {6, 0, 0, 0},
      {6, 64 * 1024, 0, 0},
      {12, 0, 1, 0x7800},
      {10, 0, 32, 0xFC000},
      {10, 0x40000, 8, 8 * 0x7E00},       // logical bank size for the effective size
      {7, 0x20000000, 0, 0},              // 0x10000 banks kept to 16 bits
      {7, 0xFFFFFFFF, 0xFFFF, 0xFFFFu * 0x2000},
      {4, 0x10000, 0, 0},                 // a code without a row has no geometry
  };
  for (const auto& c : cases) {
    CartProp p = Dirty();  // every field must be set, not left over
    // Success is expected even for code 4, which has no row; code 0 is the one refused, in the
    // next test.
    ASSERT_EQ(zq::CartPropInit(p, c.romSizeSet, c.cartType), 0);
    std::string what = std::to_string(c.cartType) + "/" + std::to_string(c.romSizeSet);
    EXPECT_EQ(p.romSizeSet, c.romSizeSet) << what;
    EXPECT_EQ(p.bankCountEff, c.bankCountEff) << what;
    EXPECT_EQ(p.romSizeEff, c.romSizeEff) << what;
    // The OR is 0 only if every field in it is 0, so one check covers them all.
    EXPECT_EQ(p.gapMode | p.bankLB | p.bankUB | p.gap0_LB | p.gap0_UB | p.gap0_size, 0u) << what;
    EXPECT_EQ(p.codeStart | p.codeSize | p.offsMagic | p.cartProp, 0u) << what;
    EXPECT_EQ(p.code, nullptr) << what;
  }
}

// The record starts out dirty, so the zeros below show that the other fields are cleared even
// though the call returns -1.
TEST(CartPropInit, TypeZeroSetsOnlyTypeAndSize) {
  CartProp p = Dirty();
  EXPECT_EQ(zq::CartPropInit(p, 0x8000, 0), -1);
  EXPECT_EQ(p.cartType, 0u);
  EXPECT_EQ(p.romSizeSet, 0x8000u);
  EXPECT_EQ(p.bankSizeP, 0);
  EXPECT_EQ(p.bankCountEff, 0);
  EXPECT_EQ(p.romSizeEff, 0u);
  EXPECT_EQ(p.system, 0u);
  EXPECT_EQ(p.zqFamily | p.romSizeMax | p.gapMode | p.offsMagic, 0u);
  EXPECT_EQ(p.code, nullptr);
}

TEST(BuildCartOf, TheTypesRowAndItsGeometry) {
  const zq::BuildCart cart = zq::BuildCartOf(zq::kCartEasyFlash, 100 * 1024);
  // The pointers are compared, so the row must be the table's own entry and not a copy of it.
  EXPECT_EQ(cart.row, zq::FindCartType(zq::kCartEasyFlash));
  EXPECT_EQ(cart.geometry.cartType, 9u);
  EXPECT_EQ(cart.geometry.bankCountEff, 6);
  EXPECT_EQ(cart.geometry.romSizeEff, 0x18000u);
  // A code without a row of its own gets the rules of any other type and
  // no banks.
  const zq::BuildCart other = zq::BuildCartOf(4, 0);
  EXPECT_EQ(other.row, &zq::CartTypeRules(4));
  // The row for other types carries code 0, so the row pointer can be followed for an unknown code
  // too, and the code tells the two cases apart.
  EXPECT_EQ(other.row->code, 0);
  EXPECT_EQ(other.geometry.bankSizeP, 0);
}

}  // namespace
