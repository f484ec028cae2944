// The CRT boards against the hardware reference: every hardware-type
// number, revision and bank order is stated here and nowhere else among the
// tests; the others name the boards.
#include "formats/crt_hardware.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <tuple>

namespace zq {
namespace {

TEST(CrtHardware, NumbersAndBankOrdersOfTheReference) {
  struct Case {
    CrtBoard board;
    CrtList list;
    uint16_t hardwareType;
    uint8_t revision;
    bool banksReversed;
  };
  const Case cases[] = {
      // C64 list.
      {CrtBoard::kGeneric, CrtList::kC64, 0, 0, false},
      {CrtBoard::kMagicDesk, CrtList::kC64, 19, 0, false},
      {CrtBoard::kEasyFlash, CrtList::kC64, 32, 0, false},
      {CrtBoard::k64K, CrtList::kC64, 57, 0, false},
      // Revision 1 inverts the bank lines: reset shows the last CRT bank, so
      // the file holds the banks from the last to the first.
      {CrtBoard::kHucky64, CrtList::kC64, 57, 1, true},
      // The ZQ boards carry revision 1 in the files the builder writes.
      {CrtBoard::kZq1, CrtList::kC64, 80, 1, false},
      {CrtBoard::kZq15, CrtList::kC64, 81, 1, false},
      {CrtBoard::kZq2, CrtList::kC64, 82, 1, false},
      // C128 list.
      {CrtBoard::kC128Plain, CrtList::kC128, 0, 0, false},
      {CrtBoard::kMagicDesk128, CrtList::kC128, 4, 0, false},
      // Plus/4 list.
      {CrtBoard::kPlus4Plain, CrtList::kPlus4, 0, 0, false},
      {CrtBoard::kMagicCart264, CrtList::kPlus4, 1, 0, false},
  };
  ASSERT_EQ(std::size(kCrtBoards), std::size(cases));
  std::set<std::tuple<CrtList, uint16_t, uint8_t>> names;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.board));
    const CrtBoardInfo& row = CrtBoardRow(c.board);
    EXPECT_EQ(row.board, c.board) << "no row";
    EXPECT_EQ(row.list, c.list);
    EXPECT_EQ(row.hardwareType, c.hardwareType);
    EXPECT_EQ(row.revision, c.revision);
    EXPECT_EQ(row.banksReversed, c.banksReversed);
    EXPECT_EQ(CrtBanksReversed(c.list, c.hardwareType, c.revision), c.banksReversed);
    // A file's list, number and revision name one board.
    EXPECT_TRUE(names.insert({row.list, row.hardwareType, row.revision}).second);
  }
  // Only that revision of that number, in the C64 list, is reversed.
  EXPECT_FALSE(CrtBanksReversed(CrtList::kC128, 57, 1));
  EXPECT_FALSE(CrtBanksReversed(CrtList::kC64, 57, 2));
  EXPECT_FALSE(CrtBanksReversed(CrtList::kC64, 58, 1));
}

}  // namespace
}  // namespace zq
