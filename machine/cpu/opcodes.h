// The 6510's documented instruction set: one row per opcode with its
// mnemonic, addressing mode, base cycle count and whether crossing a page
// while forming the address costs one more cycle. The CPU decodes every
// instruction through this table; an opcode without a row is undocumented.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zq::machine {

// The values serve as indexes into the name table in cpu6510.cpp, so the order here and there must
// agree. A static_assert there takes kTya as the last value and compares lengths only: appending
// after kTya means changing that assert, and swapping two entries would go unnoticed and give
// wrong names. kIll must stay 0 to match the \"ILL\" entry at the front. A new value also needs a
// case in the operation switch of CpuCore::Step and at least one row below, or it can't be
// reached.
enum class Mnemonic : uint8_t {
  kIll,  // undocumented: no row
  kAdc, kAnd, kAsl, kBcc, kBcs, kBeq, kBit, kBmi, kBne, kBpl, kBrk, kBvc, kBvs, kClc,
  kCld, kCli, kClv, kCmp, kCpx, kCpy, kDec, kDex, kDey, kEor, kInc, kInx, kIny, kJmp,
  kJsr, kLda, kLdx, kLdy, kLsr, kNop, kOra, kPha, kPhp, kPla, kPlp, kRol, kRor, kRti,
  kRts, kSbc, kSec, kSed, kSei, kSta, kStx, kSty, kTax, kTay, kTsx, kTxa, kTxs, kTya,
};

// Selects how Step turns the bytes after the opcode into an effective address, and so also how far
// PC moves: not at all for implied, one byte for immediate, zero page and the two indexed indirect
// forms, two for the absolute forms and kIndirect. For kRelative the address switch does nothing
// and Branch fetches the offset.
enum class AddrMode : uint8_t {
  // Step's read-modify-write helper tests for this mode to decide between working on A and working
  // on memory, so ASL, LSR, ROL and ROR rows for A must use it.
  kImplied,      // also the accumulator forms (ASL A ...)
  kImmediate,    // #nn
  kZeroPage,     // nn
  // The sum is cut to 8 bits: operand $F0 with X = $20 addresses $10, not $110.
  kZeroPageX,    // nn,X (stays in page 0)
  kZeroPageY,    // nn,Y (stays in page 0)
  kAbsolute,     // nnnn
  kAbsoluteX,    // nnnn,X
  kAbsoluteY,    // nnnn,Y
  // The pointer is a full 16-bit address, but its increment stays in the page: JMP ($10FF) takes
  // the low byte from $10FF and the high byte from $1000.
  kIndirect,     // (nnnn), JMP only, with the page wrap of the pointer
  // X is added before the pointer is fetched, and both steps wrap in page 0: operand $FE with X =
  // 3 takes the pointer from $01 and $02.
  kIndirectX,    // (nn,X)
  // Y is added after the pointer is fetched, to the full 16-bit address, so this form can cross a
  // page: pointer $20F8 with Y = $10 gives $2108.
  kIndirectY,    // (nn),Y
  kRelative,     // branches
};

// What Step needs to know about one opcode. The defaults describe an undocumented opcode, and
// BuildOpTable relies on that for the entries it doesn't fill.
struct OpInfo {
  Mnemonic mnemonic = Mnemonic::kIll;
  AddrMode mode = AddrMode::kImplied;
  // For branches this is the count when not taken; Branch returns 2, 3 or 4 and that value
  // replaces it.
  uint8_t cycles = 0;       // base count
  // Looked at only for kAbsoluteX, kAbsoluteY and kIndirectY. LDA $12F0,X with X = $20 reaches
  // $1310 and takes 5 cycles instead of 4. Stores and read-modify-write instructions keep this
  // false because their base count already includes the extra cycle whether or not a page is
  // crossed: STA nnnn,X is 5 throughout.
  bool pagePenalty = false; // +1 when the indexed address crosses a page
};

// Pairs an opcode with its description, so that the list can be ordered by mnemonic while the
// finished table is ordered by opcode.
struct OpRow {
  uint8_t code;
  OpInfo info;
};

namespace detail {
using M = Mnemonic;
using A = AddrMode;
// Grouped by mnemonic for reading; the order has no effect as long as each code appears once. Each
// row gives opcode, mnemonic, addressing mode, base cycles and page penalty. Mode and mnemonic
// have to suit each other, since Step carries them out separately: an operation that reads memory,
// given an implied row, would read address 0. Within a mnemonic the counts follow the mode, as in
// LDA with 2 for immediate, 3 for zero page, 4 for absolute and 6 for (nn,X).
inline constexpr OpRow kOpRows[] = {
    {0x69, {M::kAdc, A::kImmediate, 2, false}}, {0x65, {M::kAdc, A::kZeroPage, 3, false}},
    {0x75, {M::kAdc, A::kZeroPageX, 4, false}}, {0x6D, {M::kAdc, A::kAbsolute, 4, false}},
    {0x7D, {M::kAdc, A::kAbsoluteX, 4, true}},  {0x79, {M::kAdc, A::kAbsoluteY, 4, true}},
    {0x61, {M::kAdc, A::kIndirectX, 6, false}}, {0x71, {M::kAdc, A::kIndirectY, 5, true}},

    {0x29, {M::kAnd, A::kImmediate, 2, false}}, {0x25, {M::kAnd, A::kZeroPage, 3, false}},
    {0x35, {M::kAnd, A::kZeroPageX, 4, false}}, {0x2D, {M::kAnd, A::kAbsolute, 4, false}},
    {0x3D, {M::kAnd, A::kAbsoluteX, 4, true}},  {0x39, {M::kAnd, A::kAbsoluteY, 4, true}},
    {0x21, {M::kAnd, A::kIndirectX, 6, false}}, {0x31, {M::kAnd, A::kIndirectY, 5, true}},

    {0x0A, {M::kAsl, A::kImplied, 2, false}},   {0x06, {M::kAsl, A::kZeroPage, 5, false}},
    {0x16, {M::kAsl, A::kZeroPageX, 6, false}}, {0x0E, {M::kAsl, A::kAbsolute, 6, false}},
    {0x1E, {M::kAsl, A::kAbsoluteX, 7, false}},

    {0x90, {M::kBcc, A::kRelative, 2, false}},  {0xB0, {M::kBcs, A::kRelative, 2, false}},
    {0xF0, {M::kBeq, A::kRelative, 2, false}},  {0x30, {M::kBmi, A::kRelative, 2, false}},
    {0xD0, {M::kBne, A::kRelative, 2, false}},  {0x10, {M::kBpl, A::kRelative, 2, false}},
    {0x50, {M::kBvc, A::kRelative, 2, false}},  {0x70, {M::kBvs, A::kRelative, 2, false}},

    {0x24, {M::kBit, A::kZeroPage, 3, false}},  {0x2C, {M::kBit, A::kAbsolute, 4, false}},
    {0x00, {M::kBrk, A::kImplied, 7, false}},

    {0x18, {M::kClc, A::kImplied, 2, false}},   {0xD8, {M::kCld, A::kImplied, 2, false}},
    {0x58, {M::kCli, A::kImplied, 2, false}},   {0xB8, {M::kClv, A::kImplied, 2, false}},

    {0xC9, {M::kCmp, A::kImmediate, 2, false}}, {0xC5, {M::kCmp, A::kZeroPage, 3, false}},
    {0xD5, {M::kCmp, A::kZeroPageX, 4, false}}, {0xCD, {M::kCmp, A::kAbsolute, 4, false}},
    {0xDD, {M::kCmp, A::kAbsoluteX, 4, true}},  {0xD9, {M::kCmp, A::kAbsoluteY, 4, true}},
    {0xC1, {M::kCmp, A::kIndirectX, 6, false}}, {0xD1, {M::kCmp, A::kIndirectY, 5, true}},

    {0xE0, {M::kCpx, A::kImmediate, 2, false}}, {0xE4, {M::kCpx, A::kZeroPage, 3, false}},
    {0xEC, {M::kCpx, A::kAbsolute, 4, false}},
    {0xC0, {M::kCpy, A::kImmediate, 2, false}}, {0xC4, {M::kCpy, A::kZeroPage, 3, false}},
    {0xCC, {M::kCpy, A::kAbsolute, 4, false}},

    {0xC6, {M::kDec, A::kZeroPage, 5, false}},  {0xD6, {M::kDec, A::kZeroPageX, 6, false}},
    {0xCE, {M::kDec, A::kAbsolute, 6, false}},  {0xDE, {M::kDec, A::kAbsoluteX, 7, false}},
    {0xCA, {M::kDex, A::kImplied, 2, false}},   {0x88, {M::kDey, A::kImplied, 2, false}},

    {0x49, {M::kEor, A::kImmediate, 2, false}}, {0x45, {M::kEor, A::kZeroPage, 3, false}},
    {0x55, {M::kEor, A::kZeroPageX, 4, false}}, {0x4D, {M::kEor, A::kAbsolute, 4, false}},
    {0x5D, {M::kEor, A::kAbsoluteX, 4, true}},  {0x59, {M::kEor, A::kAbsoluteY, 4, true}},
    {0x41, {M::kEor, A::kIndirectX, 6, false}}, {0x51, {M::kEor, A::kIndirectY, 5, true}},

    {0xE6, {M::kInc, A::kZeroPage, 5, false}},  {0xF6, {M::kInc, A::kZeroPageX, 6, false}},
    {0xEE, {M::kInc, A::kAbsolute, 6, false}},  {0xFE, {M::kInc, A::kAbsoluteX, 7, false}},
    {0xE8, {M::kInx, A::kImplied, 2, false}},   {0xC8, {M::kIny, A::kImplied, 2, false}},

    {0x4C, {M::kJmp, A::kAbsolute, 3, false}},  {0x6C, {M::kJmp, A::kIndirect, 5, false}},
    {0x20, {M::kJsr, A::kAbsolute, 6, false}},

    {0xA9, {M::kLda, A::kImmediate, 2, false}}, {0xA5, {M::kLda, A::kZeroPage, 3, false}},
    {0xB5, {M::kLda, A::kZeroPageX, 4, false}}, {0xAD, {M::kLda, A::kAbsolute, 4, false}},
    {0xBD, {M::kLda, A::kAbsoluteX, 4, true}},  {0xB9, {M::kLda, A::kAbsoluteY, 4, true}},
    {0xA1, {M::kLda, A::kIndirectX, 6, false}}, {0xB1, {M::kLda, A::kIndirectY, 5, true}},

    {0xA2, {M::kLdx, A::kImmediate, 2, false}}, {0xA6, {M::kLdx, A::kZeroPage, 3, false}},
    {0xB6, {M::kLdx, A::kZeroPageY, 4, false}}, {0xAE, {M::kLdx, A::kAbsolute, 4, false}},
    {0xBE, {M::kLdx, A::kAbsoluteY, 4, true}},

    {0xA0, {M::kLdy, A::kImmediate, 2, false}}, {0xA4, {M::kLdy, A::kZeroPage, 3, false}},
    {0xB4, {M::kLdy, A::kZeroPageX, 4, false}}, {0xAC, {M::kLdy, A::kAbsolute, 4, false}},
    {0xBC, {M::kLdy, A::kAbsoluteX, 4, true}},

    {0x4A, {M::kLsr, A::kImplied, 2, false}},   {0x46, {M::kLsr, A::kZeroPage, 5, false}},
    {0x56, {M::kLsr, A::kZeroPageX, 6, false}}, {0x4E, {M::kLsr, A::kAbsolute, 6, false}},
    {0x5E, {M::kLsr, A::kAbsoluteX, 7, false}},

    {0xEA, {M::kNop, A::kImplied, 2, false}},

    {0x09, {M::kOra, A::kImmediate, 2, false}}, {0x05, {M::kOra, A::kZeroPage, 3, false}},
    {0x15, {M::kOra, A::kZeroPageX, 4, false}}, {0x0D, {M::kOra, A::kAbsolute, 4, false}},
    {0x1D, {M::kOra, A::kAbsoluteX, 4, true}},  {0x19, {M::kOra, A::kAbsoluteY, 4, true}},
    {0x01, {M::kOra, A::kIndirectX, 6, false}}, {0x11, {M::kOra, A::kIndirectY, 5, true}},

    {0x48, {M::kPha, A::kImplied, 3, false}},   {0x08, {M::kPhp, A::kImplied, 3, false}},
    {0x68, {M::kPla, A::kImplied, 4, false}},   {0x28, {M::kPlp, A::kImplied, 4, false}},

    {0x2A, {M::kRol, A::kImplied, 2, false}},   {0x26, {M::kRol, A::kZeroPage, 5, false}},
    {0x36, {M::kRol, A::kZeroPageX, 6, false}}, {0x2E, {M::kRol, A::kAbsolute, 6, false}},
    {0x3E, {M::kRol, A::kAbsoluteX, 7, false}},
    {0x6A, {M::kRor, A::kImplied, 2, false}},   {0x66, {M::kRor, A::kZeroPage, 5, false}},
    {0x76, {M::kRor, A::kZeroPageX, 6, false}}, {0x6E, {M::kRor, A::kAbsolute, 6, false}},
    {0x7E, {M::kRor, A::kAbsoluteX, 7, false}},

    {0x40, {M::kRti, A::kImplied, 6, false}},   {0x60, {M::kRts, A::kImplied, 6, false}},

    {0xE9, {M::kSbc, A::kImmediate, 2, false}}, {0xE5, {M::kSbc, A::kZeroPage, 3, false}},
    {0xF5, {M::kSbc, A::kZeroPageX, 4, false}}, {0xED, {M::kSbc, A::kAbsolute, 4, false}},
    {0xFD, {M::kSbc, A::kAbsoluteX, 4, true}},  {0xF9, {M::kSbc, A::kAbsoluteY, 4, true}},
    {0xE1, {M::kSbc, A::kIndirectX, 6, false}}, {0xF1, {M::kSbc, A::kIndirectY, 5, true}},

    {0x38, {M::kSec, A::kImplied, 2, false}},   {0xF8, {M::kSed, A::kImplied, 2, false}},
    {0x78, {M::kSei, A::kImplied, 2, false}},

    {0x85, {M::kSta, A::kZeroPage, 3, false}},  {0x95, {M::kSta, A::kZeroPageX, 4, false}},
    {0x8D, {M::kSta, A::kAbsolute, 4, false}},  {0x9D, {M::kSta, A::kAbsoluteX, 5, false}},
    {0x99, {M::kSta, A::kAbsoluteY, 5, false}}, {0x81, {M::kSta, A::kIndirectX, 6, false}},
    {0x91, {M::kSta, A::kIndirectY, 6, false}},

    {0x86, {M::kStx, A::kZeroPage, 3, false}},  {0x96, {M::kStx, A::kZeroPageY, 4, false}},
    {0x8E, {M::kStx, A::kAbsolute, 4, false}},
    {0x84, {M::kSty, A::kZeroPage, 3, false}},  {0x94, {M::kSty, A::kZeroPageX, 4, false}},
    {0x8C, {M::kSty, A::kAbsolute, 4, false}},

    {0xAA, {M::kTax, A::kImplied, 2, false}},   {0xA8, {M::kTay, A::kImplied, 2, false}},
    {0xBA, {M::kTsx, A::kImplied, 2, false}},   {0x8A, {M::kTxa, A::kImplied, 2, false}},
    {0x9A, {M::kTxs, A::kImplied, 2, false}},   {0x98, {M::kTya, A::kImplied, 2, false}},
};

// Spreads the rows over all 256 opcodes, so that decoding is a single index with no search and no
// range check, a uint8_t being unable to exceed the table. It is constexpr because kOpTable is
// built from it at compile time.
constexpr std::array<OpInfo, 256> BuildOpTable() {
  // Value-initialised, so an opcode without a row stays kIll with 0 cycles, which Step turns into
  // kCpuUndocumented.
  std::array<OpInfo, 256> table{};
  // A code listed twice would silently take its last row.
  for (const OpRow& row : kOpRows) table[row.code] = row.info;
  return table;
}
}  // namespace detail

// The rows as written (for tests that check the table itself).
inline constexpr std::span<const OpRow> OpRows() { return detail::kOpRows; }

// Indexed by opcode; undocumented opcodes have mnemonic kIll.
inline constexpr std::array<OpInfo, 256> kOpTable = detail::BuildOpTable();

// The three-letter name of a mnemonic ("ILL" for kIll).
const char* MnemonicName(Mnemonic m);

}  // namespace zq::machine
