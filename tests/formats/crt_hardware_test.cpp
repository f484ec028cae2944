// The CRT boards against the hardware reference: every hardware-type
// number, revision and bank order is stated here and nowhere else among the
// tests; the others name the boards.
#include "formats/crt_hardware.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace zq {
namespace {

class CrtHardware : public testing::Test {
 protected:
  // `board` is number `hardwareType` of `list`, with `revision` in its files.
  void ExpectNumber(CrtBoard board, CrtList list, uint16_t hardwareType, uint8_t revision) {
    SCOPED_TRACE(static_cast<int>(board));
    const CrtBoardInfo& row = CrtBoardRow(board);
    EXPECT_EQ(row.board, board) << "no row";
    EXPECT_EQ(row.list, list);
    EXPECT_EQ(row.hardwareType, hardwareType);
    EXPECT_EQ(row.revision, revision);
    checked_.insert(board);
  }
  std::set<CrtBoard> checked_;
};

TEST_F(CrtHardware, NumbersOfTheReference) {
  // The C64 list.
  ExpectNumber(CrtBoard::kGeneric, CrtList::kC64, 0, 0);
  ExpectNumber(CrtBoard::kMagicDesk, CrtList::kC64, 19, 0);
  ExpectNumber(CrtBoard::kEasyFlash, CrtList::kC64, 32, 0);
  ExpectNumber(CrtBoard::k64K, CrtList::kC64, 57, 0);
  ExpectNumber(CrtBoard::kHucky64, CrtList::kC64, 57, 1);
  // The ZQ boards carry revision 1 in the files the builder writes.
  ExpectNumber(CrtBoard::kZq1, CrtList::kC64, 80, 1);
  ExpectNumber(CrtBoard::kZq15, CrtList::kC64, 81, 1);
  ExpectNumber(CrtBoard::kZq2, CrtList::kC64, 82, 1);
  // The C128 list.
  ExpectNumber(CrtBoard::kC128Plain, CrtList::kC128, 0, 0);
  ExpectNumber(CrtBoard::kMagicDesk128, CrtList::kC128, 4, 0);
  // The 264 list.
  ExpectNumber(CrtBoard::kPlain264, CrtList::k264, 0, 0);
  ExpectNumber(CrtBoard::kMagicCart264, CrtList::k264, 1, 0);

  // Every board of the table is checked above, and a file's list, number
  // and revision name one board.
  std::set<CrtBoard> boards;
  std::set<std::tuple<CrtList, uint16_t, uint8_t>> names;
  for (const CrtBoardInfo& row : kCrtBoards) {
    EXPECT_TRUE(boards.insert(row.board).second) << "board twice: " << static_cast<int>(row.board);
    EXPECT_TRUE(names.insert({row.list, row.hardwareType, row.revision}).second) << row.hardwareType;
  }
  EXPECT_EQ(boards, checked_);
}

// The Hucky revision inverts the bank lines, so that reset shows the last
// CRT bank: its file holds the banks from the last to the first. No other
// board does.
TEST_F(CrtHardware, OnlyTheHuckyRevisionHoldsItsBanksReversed) {
  for (const CrtBoardInfo& row : kCrtBoards)
    EXPECT_EQ(row.banksReversed, row.board == CrtBoard::kHucky64) << static_cast<int>(row.board);
  EXPECT_TRUE(CrtBanksReversed(CrtList::kC64, 57, 1));
  EXPECT_FALSE(CrtBanksReversed(CrtList::kC64, 57, 0));
  EXPECT_FALSE(CrtBanksReversed(CrtList::kC64, 57, 2));
  EXPECT_FALSE(CrtBanksReversed(CrtList::kC128, 57, 1));
  EXPECT_FALSE(CrtBanksReversed(CrtList::kC64, 58, 1));
}

}  // namespace
}  // namespace zq
