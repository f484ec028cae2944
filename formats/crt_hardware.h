// The cartridge boards a CRT file names: the hardware-type word of its
// header, a number of the list of the header's computer, and the revision
// byte that tells variants of one board apart. The CRT writer and reader,
// the order in which the builder writes a type's banks and the cartridge
// models of the test machine all take them from this one table.
#pragma once

#include <cstdint>

namespace zq {

// The computer whose list a hardware-type number belongs to.
enum class CrtList : uint8_t { kC64, kC128, k264 };

// The boards, by the name the project gives them.
enum class CrtBoard : uint8_t {
  kGeneric,       // C64: plain 8K, 16K or Ultimax ROM, the mode from EXROM/GAME
  kMagicDesk,     // C64: 8K banks at $8000
  kEasyFlash,     // C64: 16K banks, boots in Ultimax
  k64K,           // C64: 8 banks of 8K
  kHucky64,       // C64: the 64K board with inverted bank lines
  kZq1,           // C64: 16K banks and cartridge RAM
  kZq15,
  kZq2,
  kC128Plain,     // C128: a function ROM without a bank register
  kMagicDesk128,  // C128: 16K banks in the external function ROM
  kPlain264,    // 264: a function ROM without a bank register
  kMagicCart264,  // 264: 16K banks in cartridge 1 low
};

struct CrtBoardInfo {
  CrtBoard board;
  CrtList list;
  uint16_t hardwareType;
  uint8_t revision;    // the revision byte of a file of this board
  bool banksReversed;  // the file holds the banks from the last to the first:
                       // the board inverts its bank lines, so that a program
                       // still selects bank v with the value v
};

inline constexpr CrtBoardInfo kCrtBoards[] = {
    // board, list, hardware type, revision, banks reversed
    {CrtBoard::kGeneric, CrtList::kC64, 0, 0, false},
    {CrtBoard::kMagicDesk, CrtList::kC64, 19, 0, false},
    {CrtBoard::kEasyFlash, CrtList::kC64, 32, 0, false},
    {CrtBoard::k64K, CrtList::kC64, 57, 0, false},
    {CrtBoard::kHucky64, CrtList::kC64, 57, 1, true},
    {CrtBoard::kZq1, CrtList::kC64, 80, 1, false},
    {CrtBoard::kZq15, CrtList::kC64, 81, 1, false},
    {CrtBoard::kZq2, CrtList::kC64, 82, 1, false},
    {CrtBoard::kC128Plain, CrtList::kC128, 0, 0, false},
    {CrtBoard::kMagicDesk128, CrtList::kC128, 4, 0, false},
    {CrtBoard::kPlain264, CrtList::k264, 0, 0, false},
    {CrtBoard::kMagicCart264, CrtList::k264, 1, 0, false},
};

// The row of `board` (every board has one).
constexpr const CrtBoardInfo& CrtBoardRow(CrtBoard board) {
  for (const CrtBoardInfo& row : kCrtBoards)
    if (row.board == board) return row;
  return kCrtBoards[0];
}

// The hardware-type number of `board`.
constexpr uint16_t CrtHardwareType(CrtBoard board) { return CrtBoardRow(board).hardwareType; }

// Whether a file of `hardwareType` and `revision` in `list` holds its banks
// from the last to the first; false for numbers the table does not know.
constexpr bool CrtBanksReversed(CrtList list, uint16_t hardwareType, uint8_t revision) {
  for (const CrtBoardInfo& row : kCrtBoards)
    if (row.list == list && row.hardwareType == hardwareType && row.revision == revision) return row.banksReversed;
  return false;
}

}  // namespace zq
