/*
 * Checks the range test, the little- and big-endian helpers and the sequential reader on small
 * fixed arrays. The bytes are chosen so that a swapped order or a shifted offset changes the
 * result, and the reader's position is checked after failures as well as successes.
 */
#include "core/byte_order.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace {

TEST(InBounds, NeverOverflows) {
  // A plain `offset + count` would wrap: for {10, kMax, 2} it gives 1, which looks as if it were
  // inside 10.
  constexpr size_t kMax = std::numeric_limits<size_t>::max();
  const struct {
    size_t size, offset, count;
    bool inside;
  } cases[] = {
      {10, 0, 10, true},  {10, 10, 0, true},   {10, 9, 1, true},    {10, 9, 2, false},
      {10, 11, 0, false}, {0, 0, 0, true},     {0, 0, 1, false},    {10, 1, kMax, false},
      {10, kMax, 2, false}, {kMax, kMax, 0, true}, {kMax, kMax - 1, 2, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zq::InBounds(c.size, c.offset, c.count), c.inside) << c.size << " " << c.offset << " " << c.count;
}

TEST(ByteOrder, BothOrdersAtAnOffset) {
  // The 0xFF at each end shows up in the value when a read starts one byte off.
  const std::array<uint8_t, 6> b = {0xFF, 0x12, 0x34, 0x56, 0x78, 0xFF};
  EXPECT_EQ(zq::Le16(b, 1), 0x3412);
  EXPECT_EQ(zq::Le24(b, 1), 0x563412u);
  EXPECT_EQ(zq::Le32(b, 1), 0x78563412u);
  EXPECT_EQ(zq::Be16(b, 1), 0x1234);
  EXPECT_EQ(zq::Be32(b, 1), 0x12345678u);

  std::array<uint8_t, 6> out{};
  // The two writes fill all six bytes without a gap, so comparing the whole array also catches a
  // write outside its field.
  zq::PutLe16(out, 0, 0xA1B2);
  zq::PutLe32(out, 2, 0x01020304);
  EXPECT_EQ(out, (std::array<uint8_t, 6>{0xB2, 0xA1, 0x04, 0x03, 0x02, 0x01}));
  zq::PutBe16(out, 0, 0xA1B2);
  zq::PutBe32(out, 2, 0x01020304);
  EXPECT_EQ(out, (std::array<uint8_t, 6>{0xA1, 0xB2, 0x01, 0x02, 0x03, 0x04}));
}

// A read that does not fit fails and leaves the position where it was.
TEST(ByteReader, FailsAtTheEndWithoutMoving) {
  const std::array<uint8_t, 7> b = {1, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  zq::ByteReader r(b);
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  uint32_t u32 = 0;
  // The reads take 1 + 2 + 4 bytes, exactly the seven there are.
  ASSERT_TRUE(r.U8(u8));
  EXPECT_EQ(u8, 1);
  ASSERT_TRUE(r.Le16(u16));
  EXPECT_EQ(u16, 0x0302);
  ASSERT_TRUE(r.Be32(u32));
  EXPECT_EQ(u32, 0x04050607u);
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_FALSE(r.U8(u8));
  EXPECT_FALSE(r.Skip(1));
  zq::Bytes view;
  // Taking nothing succeeds even at the end.
  EXPECT_TRUE(r.Take(0, view));
  EXPECT_EQ(r.Pos(), 7u);

  // Three bytes are left from here: four-byte reads fail, the two-byte one fits, and then a single
  // byte is too few for another.
  ASSERT_TRUE(r.Seek(4));
  EXPECT_FALSE(r.Le32(u32));
  EXPECT_FALSE(r.Be32(u32));
  EXPECT_FALSE(r.Take(4, view));
  EXPECT_EQ(r.Pos(), 4u);
  ASSERT_TRUE(r.Be16(u16));
  EXPECT_EQ(u16, 0x0506);
  EXPECT_FALSE(r.Le16(u16));
  EXPECT_EQ(r.Pos(), 6u);
  EXPECT_FALSE(r.Seek(8));
  EXPECT_EQ(r.Pos(), 6u);
  ASSERT_TRUE(r.Seek(0));
  ASSERT_TRUE(r.Take(3, view));
  EXPECT_EQ(view.size(), 3u);
  // `Take` gives a view into the caller's array, not a copy.
  EXPECT_EQ(view.data(), b.data());
  ASSERT_TRUE(r.Le32(u32));
  EXPECT_EQ(u32, 0x07060504u);

  // A reader that starts past its data has nothing to read.
  zq::ByteReader past(b, 9);
  EXPECT_EQ(past.Remaining(), 0u);
  EXPECT_FALSE(past.U8(u8));
}

}  // namespace
