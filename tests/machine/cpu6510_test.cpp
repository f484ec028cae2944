/*
 * Steps the 6510 core through single instructions on flat RAM and compares registers, memory and
 * cycle counts with values worked out by hand. Instruction tests hand lists of Case rows to
 * RunCase, which builds a fresh bus and CPU per row. Interrupt tests use IrqFixture instead,
 * because they need vectors, a reset and control over the lines between steps. The opcode table is
 * checked for completeness and against timing rules written apart from it, and an assembled
 * program then runs the documented opcodes together.
 */
#include "machine/cpu/cpu6510.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "machine/cpu/opcodes.h"
#include "machine_fixtures.h"

namespace zq::machine {
namespace {

// 64K of flat RAM; optionally records every write.
class FlatBus : public CpuBus {
 public:
  // Covers the full range of uint16_t, so no address needs a bounds check.
  std::array<uint8_t, 0x10000> mem{};
  // Only stores made through the bus land here. Bytes that a test pokes into mem directly do not,
  // so the log holds just what the CPU wrote.
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  uint8_t Read(uint16_t a) override { return mem[a]; }
  void Write(uint16_t a, uint8_t v) override {
    mem[a] = v;
    writes.emplace_back(a, v);
  }
};

// Lies clear of page 0 and the stack page, so zero-page operands and pushes do not overwrite the
// code, yet close enough to page 1 for a short backward branch to cross a page.
constexpr uint16_t kOrigin = 0x0200;
// Negative, so it cannot be mistaken for a register value, not even $FFFF in pc.
constexpr int kAny = -1;

// A field left at kAny keeps its default on the way in and is not checked on the way out. Rows use
// designated initializers, which C++ requires in declaration order: a, x, y, p, sp, pc.
struct Regs {
  int a = kAny, x = kAny, y = kAny, p = kAny, sp = kAny, pc = kAny;
};
struct Poke {
  uint16_t addr;
  uint8_t value;
};
// When a row names p in out, the whole byte is compared, so it also states which flags must be
// clear. A row that runs several steps gives the sum of their cycles, such as 6+6 = 12 for JSR and
// RTS.
struct Case {
  const char* name;
  std::vector<uint8_t> code;  // at $0200, one instruction unless `steps` says more
  Regs in;                    // a, x, y, p (status without bits 5/4), sp
  std::vector<Poke> mem;
  Regs out;
  std::vector<Poke> memOut;
  int cycles;  // total of the steps
  int steps = 1;
};

void RunCase(const Case& tc) {
  SCOPED_TRACE(tc.name);
  FlatBus bus;
  for (size_t i = 0; i < tc.code.size(); ++i) bus.mem[kOrigin + i] = tc.code[i];
  // Pokes go in after the code, so where the two overlap the poke wins.
  for (const Poke& p : tc.mem) bus.mem[p.addr] = p.value;
  Cpu cpu;
  CpuPowerOn(cpu);
  cpu.pc = kOrigin;
  // Fixed defaults for what a row leaves out: with the flags clear, an expected p has to list only
  // what the instruction sets or the row put in.
  cpu.sp = 0xFD;
  cpu.p = 0;
  cpu.irqMasked = false;
  if (tc.in.a != kAny) cpu.a = static_cast<uint8_t>(tc.in.a);
  if (tc.in.x != kAny) cpu.x = static_cast<uint8_t>(tc.in.x);
  if (tc.in.y != kAny) cpu.y = static_cast<uint8_t>(tc.in.y);
  if (tc.in.p != kAny) cpu.p = static_cast<uint8_t>(tc.in.p);
  if (tc.in.sp != kAny) cpu.sp = static_cast<uint8_t>(tc.in.sp);
  cpu.irqMasked = (cpu.p & kFlagI) != 0;
  int total = 0;
  for (int i = 0; i < tc.steps; ++i) {
    const int n = CpuStep(cpu, bus);
    // A failed ASSERT returns from RunCase only, so the remaining checks of this row are skipped
    // while the caller goes on with the next row.
    ASSERT_GT(n, 0);
    total += n;
  }
  if (tc.out.a != kAny) {
    EXPECT_EQ(cpu.a, tc.out.a);
  }
  if (tc.out.x != kAny) {
    EXPECT_EQ(cpu.x, tc.out.x);
  }
  if (tc.out.y != kAny) {
    EXPECT_EQ(cpu.y, tc.out.y);
  }
  if (tc.out.p != kAny) {
    // The cast is needed for the message: streamed as uint8_t, the value would print as a
    // character.
    EXPECT_EQ(cpu.p, tc.out.p) << std::hex << "p=" << int(cpu.p);
  }
  if (tc.out.sp != kAny) {
    EXPECT_EQ(cpu.sp, tc.out.sp);
  }
  if (tc.out.pc != kAny) {
    EXPECT_EQ(cpu.pc, tc.out.pc) << std::hex << "pc=" << cpu.pc;
  }
  for (const Poke& p : tc.memOut) EXPECT_EQ(bus.mem[p.addr], p.value) << std::hex << "at " << p.addr;
  EXPECT_EQ(total, tc.cycles);
  // The core's own counter must agree with the sum of the values CpuStep returned.
  EXPECT_EQ(cpu.cycles, static_cast<uint64_t>(total));
}

constexpr int C = kFlagC, Z = kFlagZ, I = kFlagI, D = kFlagD, V = kFlagV, N = kFlagN;

TEST(CpuTable, OneRowPerDocumentedOpcode) {
  std::set<uint8_t> codes;
  for (const OpRow& row : OpRows()) {
    EXPECT_TRUE(codes.insert(row.code).second) << "duplicate row " << int(row.code);
    EXPECT_NE(row.info.mnemonic, Mnemonic::kIll);
    EXPECT_GE(row.info.cycles, 2);
    EXPECT_LE(row.info.cycles, 7);
    // The table indexed by opcode must agree with the row list, since the other tests walk the
    // rows while a lookup goes by code.
    EXPECT_EQ(kOpTable[row.code].mnemonic, row.info.mnemonic);
  }
  EXPECT_EQ(codes.size(), 151u);  // the NMOS part's documented set
  // Only reads through an index pay for a page crossing.
  for (const OpRow& row : OpRows()) {
    const bool indexedRead = row.info.mode == AddrMode::kAbsoluteX || row.info.mode == AddrMode::kAbsoluteY ||
                             row.info.mode == AddrMode::kIndirectY;
    const Mnemonic m = row.info.mnemonic;
    // STX and STY are absent because they have no absolute indexed or (zp),Y form, so indexedRead
    // is already false for them.
    const bool writesMemory = m == Mnemonic::kSta || m == Mnemonic::kAsl || m == Mnemonic::kLsr ||
                              m == Mnemonic::kRol || m == Mnemonic::kRor || m == Mnemonic::kInc ||
                              m == Mnemonic::kDec;
    EXPECT_EQ(row.info.pagePenalty, indexedRead && !writesMemory) << MnemonicName(m) << " " << int(row.code);
  }
}

TEST(Cpu, AddressingModes) {
  // Indexing in page 0 stays there: $FF+1 reads $00, not $0100. A 16-bit address wraps as well, so
  // $FFFF+2 reads $0001 and still pays for the crossing. In the JMP ($02FF) row the high byte
  // comes from $0200, which holds the opcode $6C itself, hence $6C34 rather than $5634.
  const std::vector<Case> cases = {
      {"imm", {0xA9, 0x80}, {}, {}, {.a = 0x80, .p = N}, {}, 2},
      {"zp", {0xA5, 0x10}, {}, {{0x10, 0x00}}, {.a = 0, .p = Z}, {}, 3},
      {"zp,X wraps in page 0", {0xB5, 0xFF}, {.x = 1}, {{0x00, 0x42}, {0x100, 0x99}}, {.a = 0x42}, {}, 4},
      {"zp,Y wraps (LDX)", {0xB6, 0xF0}, {.y = 0x20}, {{0x10, 0x33}}, {.x = 0x33}, {}, 4},
      {"abs", {0xAD, 0x34, 0x12}, {}, {{0x1234, 7}}, {.a = 7}, {}, 4},
      {"abs,X same page", {0xBD, 0x00, 0x12}, {.x = 0xFF}, {{0x12FF, 1}}, {.a = 1}, {}, 4},
      {"abs,X page cross", {0xBD, 0x01, 0x12}, {.x = 0xFF}, {{0x1300, 2}}, {.a = 2}, {}, 5},
      {"abs,Y page cross", {0xB9, 0x80, 0x12}, {.y = 0x80}, {{0x1300, 3}}, {.a = 3}, {}, 5},
      {"abs,X wraps at $FFFF", {0xBD, 0xFF, 0xFF}, {.x = 2}, {{0x0001, 9}}, {.a = 9}, {}, 5},
      {"(zp,X)", {0xA1, 0x20}, {.x = 4}, {{0x24, 0x00}, {0x25, 0x30}, {0x3000, 0x5A}}, {.a = 0x5A}, {}, 6},
      {"(zp,X) pointer wraps", {0xA1, 0xFE}, {.x = 1}, {{0xFF, 0x00}, {0x00, 0x31}, {0x3100, 0x11}}, {.a = 0x11}, {}, 6},
      {"(zp),Y", {0xB1, 0x40}, {.y = 0x10}, {{0x40, 0x00}, {0x41, 0x30}, {0x3010, 0x22}}, {.a = 0x22}, {}, 5},
      {"(zp),Y page cross", {0xB1, 0x40}, {.y = 0x10}, {{0x40, 0xF8}, {0x41, 0x30}, {0x3108, 0x23}}, {.a = 0x23}, {}, 6},
      {"($FF),Y high byte from $00", {0xB1, 0xFF}, {.y = 0}, {{0xFF, 0x00}, {0x00, 0x32}, {0x3200, 0x24}}, {.a = 0x24}, {}, 5},
      {"STA abs,X: no penalty, always 5", {0x9D, 0xFF, 0x20}, {.a = 0x77, .x = 1}, {}, {}, {{0x2100, 0x77}}, 5},
      {"STA (zp),Y: always 6", {0x91, 0x40}, {.a = 0x66, .y = 0}, {{0x40, 0x00}, {0x41, 0x30}}, {}, {{0x3000, 0x66}}, 6},
      {"STX zp,Y", {0x96, 0xFF}, {.x = 0x12, .y = 2}, {}, {}, {{0x01, 0x12}}, 4},
      {"STY zp,X", {0x94, 0x80}, {.x = 0x90, .y = 0x13}, {}, {}, {{0x10, 0x13}}, 4},
      {"INC abs,X: 7 across a page too", {0xFE, 0xFF, 0x20}, {.x = 1}, {{0x2100, 0xFF}}, {.p = Z}, {{0x2100, 0}}, 7},
      {"JMP abs", {0x4C, 0x00, 0x30}, {}, {}, {.pc = 0x3000}, {}, 3},
      {"JMP ($02FF) takes the high byte from $0200", {0x6C, 0xFF, 0x02},
       {}, {{0x02FF, 0x34}, {0x0300, 0x56}}, {.pc = 0x6C34}, {}, 5},
      {"JMP (ind)", {0x6C, 0x10, 0x30}, {}, {{0x3010, 0x78}, {0x3011, 0x56}}, {.pc = 0x5678}, {}, 5},
  };
  for (const Case& tc : cases) RunCase(tc);
}

TEST(Cpu, LogicShiftsAndCompares) {
  // Compares set C when the register is not below the operand and take N from bit 7 of the
  // difference. $FF against $01 leaves $FE, so N and C are both set even though the register is
  // the larger; $40 against $41 leaves $FF with C clear.
  const std::vector<Case> cases = {
      {"AND", {0x29, 0x0F}, {.a = 0xF3}, {}, {.a = 0x03, .p = 0}, {}, 2},
      {"ORA sets N", {0x09, 0x80}, {.a = 0x01}, {}, {.a = 0x81, .p = N}, {}, 2},
      {"EOR to zero", {0x49, 0xFF}, {.a = 0xFF}, {}, {.a = 0, .p = Z}, {}, 2},
      {"ASL A carries out", {0x0A}, {.a = 0x81}, {}, {.a = 0x02, .p = C}, {}, 2},
      {"LSR A", {0x4A}, {.a = 0x01}, {}, {.a = 0, .p = Z | C}, {}, 2},
      {"ROL A takes C in", {0x2A}, {.a = 0x40, .p = C}, {}, {.a = 0x81, .p = N}, {}, 2},
      {"ROR A takes C in", {0x6A}, {.a = 0x01, .p = C}, {}, {.a = 0x80, .p = N | C}, {}, 2},
      {"ASL zp", {0x06, 0x10}, {}, {{0x10, 0x40}}, {.p = N}, {{0x10, 0x80}}, 5},
      {"LSR abs", {0x4E, 0x00, 0x30}, {}, {{0x3000, 0x02}}, {.p = 0}, {{0x3000, 0x01}}, 6},
      {"ROL zp,X", {0x36, 0x10}, {.x = 1, .p = C}, {{0x11, 0x80}}, {.p = C}, {{0x11, 0x01}}, 6},
      {"ROR abs,X", {0x7E, 0x00, 0x30}, {.x = 1}, {{0x3001, 0x03}}, {.p = C}, {{0x3001, 0x01}}, 7},
      {"DEC zp to $FF", {0xC6, 0x10}, {}, {{0x10, 0x00}}, {.p = N}, {{0x10, 0xFF}}, 5},
      {"INX wraps", {0xE8}, {.x = 0xFF}, {}, {.x = 0, .p = Z}, {}, 2},
      {"DEY", {0x88}, {.y = 0x00}, {}, {.y = 0xFF, .p = N}, {}, 2},
      {"CMP equal", {0xC9, 0x40}, {.a = 0x40}, {}, {.p = Z | C}, {}, 2},
      {"CMP less", {0xC9, 0x41}, {.a = 0x40}, {}, {.p = N}, {}, 2},
      {"CMP unsigned greater", {0xC9, 0x01}, {.a = 0xFF}, {}, {.p = N | C}, {}, 2},
      {"CPX zp", {0xE4, 0x10}, {.x = 5}, {{0x10, 6}}, {.p = N}, {}, 3},
      {"CPY abs", {0xCC, 0x00, 0x30}, {.y = 7}, {{0x3000, 7}}, {.p = Z | C}, {}, 4},
      {"BIT copies bits 7 and 6, Z from AND", {0x24, 0x10}, {.a = 0x01}, {{0x10, 0xC0}}, {.a = 0x01, .p = N | V | Z}, {}, 3},
      {"BIT abs", {0x2C, 0x00, 0x30}, {.a = 0x40, .p = C}, {{0x3000, 0x41}}, {.p = V | C}, {}, 4},
      {"TAX", {0xAA}, {.a = 0x80}, {}, {.x = 0x80, .p = N}, {}, 2},
      {"TXS leaves flags", {0x9A}, {.x = 0x00, .p = C}, {}, {.p = C, .sp = 0}, {}, 2},
      {"TSX sets flags", {0xBA}, {.sp = 0x80}, {}, {.x = 0x80, .p = N}, {}, 2},
      {"TYA", {0x98}, {.y = 0}, {}, {.a = 0, .p = Z}, {}, 2},
      {"CLC SED CLD SEC CLV", {0x18}, {.p = C | V}, {}, {.p = V}, {}, 2},
      {"CLV", {0xB8}, {.p = V | N}, {}, {.p = N}, {}, 2},
      {"SED", {0xF8}, {}, {}, {.p = D}, {}, 2},
  };
  for (const Case& tc : cases) RunCase(tc);
}

TEST(Cpu, BinaryArithmetic) {
  // Carry means "no borrow" for SBC: 5-1 gives 4 with C set and 3 with C clear. V marks a signed
  // result out of range: $50+$50 = $A0 turns two positives negative, and $D0+$90 = $160 turns two
  // negatives into $60 with a carry.
  const std::vector<Case> cases = {
      {"ADC simple", {0x69, 0x01}, {.a = 0x01}, {}, {.a = 0x02, .p = 0}, {}, 2},
      {"ADC carry in", {0x69, 0x01}, {.a = 0x01, .p = C}, {}, {.a = 0x03, .p = 0}, {}, 2},
      {"ADC positive overflow", {0x69, 0x50}, {.a = 0x50}, {}, {.a = 0xA0, .p = N | V}, {}, 2},
      {"ADC negative overflow", {0x69, 0x90}, {.a = 0xD0}, {}, {.a = 0x60, .p = V | C}, {}, 2},
      {"ADC to zero with carry", {0x69, 0x01}, {.a = 0xFF}, {}, {.a = 0x00, .p = Z | C}, {}, 2},
      {"SBC no borrow", {0xE9, 0x01}, {.a = 0x05, .p = C}, {}, {.a = 0x04, .p = C}, {}, 2},
      {"SBC borrow in", {0xE9, 0x01}, {.a = 0x05}, {}, {.a = 0x03, .p = C}, {}, 2},
      {"SBC below zero", {0xE9, 0x01}, {.a = 0x00, .p = C}, {}, {.a = 0xFF, .p = N}, {}, 2},
      {"SBC overflow", {0xE9, 0x01}, {.a = 0x80, .p = C}, {}, {.a = 0x7F, .p = V | C}, {}, 2},
      {"SBC overflow the other way", {0xE9, 0xFF}, {.a = 0x7F, .p = C}, {}, {.a = 0x80, .p = N | V}, {}, 2},
      {"ADC (zp),Y page cross", {0x71, 0x40}, {.a = 1, .y = 0xFF}, {{0x40, 0x01}, {0x41, 0x30}, {0x3100, 2}}, {.a = 3}, {}, 6},
  };
  for (const Case& tc : cases) RunCase(tc);
}

// Decimal mode as the NMOS part does it: see the flag rules in the core.
TEST(Cpu, DecimalArithmetic) {
  // Z comes from the plain binary sum, N and V from the sum after the low digit is corrected, and
  // A and C from the final result. In $99+$01 the binary sum $9A leaves Z clear, the
  // half-corrected $A0 sets N, and the last correction gives $100, so A is 0 with C set. For SBC
  // the flags are the binary ones and only A is corrected.
  const std::vector<Case> cases = {
      {"09+01", {0x69, 0x01}, {.a = 0x09, .p = D}, {}, {.a = 0x10, .p = D}, {}, 2},
      {"58+46+1: N and V from the half-corrected sum", {0x69, 0x46}, {.a = 0x58, .p = D | C}, {}, {.a = 0x05, .p = D | N | V | C}, {}, 2},
      {"99+01: A=0 but Z from binary 9A, N set", {0x69, 0x01}, {.a = 0x99, .p = D}, {}, {.a = 0x00, .p = D | N | C}, {}, 2},
      {"50+50: V and N before the high correction", {0x69, 0x50}, {.a = 0x50, .p = D}, {}, {.a = 0x00, .p = D | N | V | C}, {}, 2},
      {"00+00 zero", {0x69, 0x00}, {.a = 0x00, .p = D}, {}, {.a = 0x00, .p = D | Z}, {}, 2},
      {"invalid digits 0F+01", {0x69, 0x01}, {.a = 0x0F, .p = D}, {}, {.a = 0x16, .p = D}, {}, 2},
      {"80+80: binary zero sets Z", {0x69, 0x80}, {.a = 0x80, .p = D}, {}, {.a = 0x60, .p = D | Z | V | C}, {}, 2},
      {"SBC 00-01 = 99, flags binary", {0xE9, 0x01}, {.a = 0x00, .p = D | C}, {}, {.a = 0x99, .p = D | N}, {}, 2},
      {"SBC 10-01 = 09", {0xE9, 0x01}, {.a = 0x10, .p = D | C}, {}, {.a = 0x09, .p = D | C}, {}, 2},
      {"SBC 20-01-borrow = 18", {0xE9, 0x01}, {.a = 0x20, .p = D}, {}, {.a = 0x18, .p = D | C}, {}, 2},
      {"SBC 46-12 = 34", {0xE9, 0x12}, {.a = 0x46, .p = D | C}, {}, {.a = 0x34, .p = D | C}, {}, 2},
      {"SBC 80-01: V from binary", {0xE9, 0x01}, {.a = 0x80, .p = D | C}, {}, {.a = 0x79, .p = D | V | C}, {}, 2},
      {"SBC equal gives Z", {0xE9, 0x42}, {.a = 0x42, .p = D | C}, {}, {.a = 0x00, .p = D | Z | C}, {}, 2},
  };
  for (const Case& tc : cases) RunCase(tc);
}

// An independent formulation of NMOS decimal ADC (digit by digit, the classic
// 6502 write-up of it), checked against the core for every input.
TEST(Cpu, DecimalAdcMatchesDigitModelForAllInputs) {
  // One bus serves all 131072 sums. ADC immediate writes nothing, so only the operand byte has to
  // change between them, and the 64K array is cleared once.
  FlatBus bus;
  bus.mem[kOrigin] = 0x69;
  for (int carry = 0; carry < 2; ++carry) {
    for (int a = 0; a < 256; ++a) {
      for (int m = 0; m < 256; ++m) {
        // Example $58+$46 with carry: the low digits give 8+6+1 = 15, and adding 6 makes that $15.
        int tmp = (a & 0xF) + (m & 0xF) + carry;
        if (tmp > 9) tmp += 6;
        // Above $0F exactly one ten moves to the high digit, however large the sum: $F+$F+1
        // becomes $25 and still adds only $10. The example goes on with 5+$50+$40+$10 = $A5.
        tmp = tmp <= 0x0F ? (tmp & 0xF) + (a & 0xF0) + (m & 0xF0) : (tmp & 0xF) + (a & 0xF0) + (m & 0xF0) + 0x10;
        const bool z = ((a + m + carry) & 0xFF) == 0;
        // N and V have to be taken before the high digit is corrected. The example has $A5 at this
        // point, so N is set, and V too because both operands were positive.
        const bool n = tmp & 0x80;
        const bool v = ((a ^ tmp) & 0x80) && !((a ^ m) & 0x80);
        // A high digit above 9, or a carry out of it, gets the second correction: $A5+$60 = $105,
        // which leaves $05 in A and sets the carry.
        if ((tmp & 0x1F0) > 0x90) tmp += 0x60;
        const bool c = (tmp & 0xFF0) > 0xF0;
        // A new Cpu for each sum keeps flags and interrupt state from leaking into the next one.
        Cpu cpu;
        cpu.pc = kOrigin;
        cpu.a = static_cast<uint8_t>(a);
        cpu.p = static_cast<uint8_t>(kFlagD | (carry ? kFlagC : 0));
        bus.mem[kOrigin + 1] = static_cast<uint8_t>(m);
        ASSERT_EQ(CpuStep(cpu, bus), 2);
        const uint8_t want = static_cast<uint8_t>(kFlagD | (c ? C : 0) | (z ? Z : 0) | (n ? N : 0) | (v ? V : 0));
        // ASSERT ends the test at the first mismatch; otherwise a wrong rule could print many
        // thousands of failures.
        ASSERT_EQ(cpu.a, tmp & 0xFF) << a << "+" << m << "+" << carry;
        ASSERT_EQ(cpu.p, want) << a << "+" << m << "+" << carry;
      }
    }
  }
}

TEST(Cpu, BranchesJumpsAndStack) {
  // Offsets count from the address after the branch: $0202+$10 = $0212, and $0202-4 = $01FE lies
  // on another page and costs a fourth cycle. JSR pushes $0202, the address of its last byte, and
  // RTS adds one to reach $0203. Bits 5 and 4 exist only in pushed copies: PHP stores $81 as $B1,
  // while PLP of $FF leaves $CF in p.
  const std::vector<Case> cases = {
      {"BNE not taken", {0xD0, 0x10}, {.p = Z}, {}, {.pc = 0x0202}, {}, 2},
      {"BNE taken", {0xD0, 0x10}, {}, {}, {.pc = 0x0212}, {}, 3},
      {"BEQ taken backwards across a page", {0xF0, 0xFC}, {.p = Z}, {}, {.pc = 0x01FE}, {}, 4},
      {"BCC taken", {0x90, 0x02}, {}, {}, {.pc = 0x0204}, {}, 3},
      {"BCS not taken", {0xB0, 0x02}, {}, {}, {.pc = 0x0202}, {}, 2},
      {"BPL taken", {0x10, 0x7F}, {}, {}, {.pc = 0x0281}, {}, 3},
      {"BMI taken", {0x30, 0x00}, {.p = N}, {}, {.pc = 0x0202}, {}, 3},
      {"BVC taken", {0x50, 0x01}, {}, {}, {.pc = 0x0203}, {}, 3},
      {"BVS not taken", {0x70, 0x01}, {}, {}, {.pc = 0x0202}, {}, 2},
      {"JSR pushes the address of its last byte", {0x20, 0x00, 0x30}, {.sp = 0xFF}, {},
       {.sp = 0xFD, .pc = 0x3000}, {{0x01FF, 0x02}, {0x01FE, 0x02}}, 6},
      {"JSR then RTS", {0x20, 0x10, 0x02, 0xEA}, {.sp = 0xFF}, {{0x0210, 0x60}}, {.sp = 0xFF, .pc = 0x0203}, {}, 12, 2},
      {"stack pointer wraps", {0x48}, {.a = 0x5A, .sp = 0x00}, {}, {.sp = 0xFF}, {{0x0100, 0x5A}}, 3},
      {"PLA sets flags", {0x68}, {.sp = 0xFE}, {{0x01FF, 0x00}}, {.a = 0, .p = Z, .sp = 0xFF}, {}, 4},
      {"PHP pushes bits 5 and 4 set", {0x08}, {.p = C | N, .sp = 0xFF}, {}, {.sp = 0xFE}, {{0x01FF, 0xB1}}, 3},
      {"PLP ignores bits 5 and 4", {0x28}, {.sp = 0xFE}, {{0x01FF, 0xFF}}, {.p = 0xCF}, {}, 4},
      {"RTI pulls P then PC", {0x40}, {.sp = 0xFC}, {{0x01FD, 0x31}, {0x01FE, 0x34}, {0x01FF, 0x12}},
       {.p = C, .sp = 0xFF, .pc = 0x1234}, {}, 6},
      {"BRK pushes PC+2 and P|$30, sets I, keeps D", {0x00, 0xEA}, {.p = D | C, .sp = 0xFF},
       {{0xFFFE, 0x00}, {0xFFFF, 0x40}}, {.p = D | C | I, .sp = 0xFC, .pc = 0x4000},
       {{0x01FF, 0x02}, {0x01FE, 0x02}, {0x01FD, 0x39}}, 7},
      {"NOP", {0xEA}, {.p = C}, {}, {.p = C, .pc = 0x0201}, {}, 2},
  };
  for (const Case& tc : cases) RunCase(tc);
}

struct IrqFixture {
  FlatBus bus;
  Cpu cpu;
  IrqFixture(std::vector<uint8_t> code) {
    for (size_t i = 0; i < code.size(); ++i) bus.mem[kOrigin + i] = code[i];
    bus.mem[0xFFFE] = 0x00;  // IRQ/BRK at $4000
    bus.mem[0xFFFF] = 0x40;
    bus.mem[0xFFFA] = 0x00;  // NMI at $5000
    bus.mem[0xFFFB] = 0x50;
    bus.mem[0xFFFC] = 0x00;  // reset at $0200
    bus.mem[0xFFFD] = 0x02;
    CpuPowerOn(cpu);
    // The vectors must be in memory by now, as reset fetches pc from $FFFC. EXPECT is used because
    // ASSERT returns from the function, which GoogleTest does not allow in a constructor.
    EXPECT_EQ(CpuReset(cpu, bus), 7);
  }
  int Step() { return CpuStep(cpu, bus); }
};

TEST(CpuInterrupts, ResetState) {
  IrqFixture f({0xEA});
  EXPECT_EQ(f.cpu.pc, 0x0200);
  EXPECT_EQ(f.cpu.sp, 0xFD);
  // CpuStatus adds bit 5, which p itself does not carry.
  EXPECT_EQ(CpuStatus(f.cpu) & (kFlagI | kFlagU), kFlagI | kFlagU);
}

TEST(CpuInterrupts, IrqIsMaskedAndTakenOneInstructionAfterCli) {
  IrqFixture f({0xEA, 0x58, 0xEA, 0xEA});  // NOP, CLI, NOP, NOP
  f.cpu.irqLine = true;
  EXPECT_EQ(f.Step(), 2);  // NOP: masked
  EXPECT_EQ(f.Step(), 2);  // CLI
  EXPECT_EQ(f.cpu.pc, 0x0202);
  EXPECT_EQ(f.Step(), 2);  // the NOP after CLI still runs
  EXPECT_EQ(f.cpu.pc, 0x0203);
  EXPECT_EQ(f.Step(), 7);  // now the IRQ
  EXPECT_EQ(f.cpu.pc, 0x4000);
  // With sp at $FD after reset, the high byte of the return address goes to $01FD, the low byte to
  // $01FC and the status to $01FB.
  EXPECT_EQ(f.bus.mem[0x01FD], 0x02);  // return address $0203
  EXPECT_EQ(f.bus.mem[0x01FC], 0x03);
  EXPECT_EQ(f.bus.mem[0x01FB], kFlagU);  // bit 4 clear for an IRQ, I was clear
  EXPECT_TRUE(f.cpu.p & kFlagI);
}

TEST(CpuInterrupts, SeiStillLetsAPendingIrqIn) {
  IrqFixture f({0x58, 0xEA, 0x78, 0xEA});  // CLI, NOP, SEI, NOP
  EXPECT_EQ(f.Step(), 2);
  EXPECT_EQ(f.Step(), 2);
  EXPECT_EQ(f.Step(), 2);  // SEI
  f.cpu.irqLine = true;    // rises as SEI ends
  EXPECT_EQ(f.Step(), 7);  // still taken, with I set in the pushed copy
  EXPECT_EQ(f.bus.mem[0x01FB], kFlagU | kFlagI);
}

TEST(CpuInterrupts, RtiUnmasksAtOnceAndDecimalSurvives) {
  // SED also serves as the instruction that must pass after CLI before the IRQ can be taken.
  IrqFixture f({0x58, 0xF8, 0xEA});  // CLI, SED, NOP
  f.bus.mem[0x4000] = 0x40;           // RTI
  EXPECT_EQ(f.Step(), 2);
  EXPECT_EQ(f.Step(), 2);
  f.cpu.irqLine = true;
  EXPECT_EQ(f.Step(), 7);
  EXPECT_TRUE(f.cpu.p & kFlagD);  // not cleared on the NMOS part
  f.cpu.irqLine = false;
  EXPECT_EQ(f.Step(), 6);  // RTI
  // The return address is the NOP after SED, and that NOP has not run when the line rises again.
  // Unlike CLI, RTI opens the mask with no instruction in between.
  EXPECT_EQ(f.cpu.pc, 0x0202);
  f.cpu.irqLine = true;
  EXPECT_EQ(f.Step(), 7);  // I restored clear by RTI: taken before the NOP
  EXPECT_EQ(f.cpu.pc, 0x4000);
}

TEST(CpuInterrupts, NmiIsEdgeTriggeredAndBeatsIrq) {
  IrqFixture f({0x58, 0xEA, 0xEA, 0xEA});
  f.bus.mem[0x5000] = 0xEA;
  f.bus.mem[0x5001] = 0xEA;
  EXPECT_EQ(f.Step(), 2);
  // The IRQ line is a level and is set as a plain field; the NMI goes through a function because
  // only the change from released to asserted counts.
  CpuSetNmi(f.cpu, true);
  f.cpu.irqLine = true;
  EXPECT_EQ(f.Step(), 7);
  EXPECT_EQ(f.cpu.pc, 0x5000);
  // Entering the NMI set I, so the IRQ line, still asserted, is held off while the handler runs.
  EXPECT_EQ(f.Step(), 2);  // line still low: no second NMI; I now set
  EXPECT_EQ(f.cpu.pc, 0x5001);
  CpuSetNmi(f.cpu, false);
  CpuSetNmi(f.cpu, true);
  EXPECT_EQ(f.Step(), 7);  // a new edge
  EXPECT_EQ(f.cpu.pc, 0x5000);
}

// The step reports a special result and leaves pc on the opcode with no cycles counted, so a
// caller can tell exactly where execution stopped.
TEST(Cpu, UndocumentedOpcodeChangesNothing) {
  for (uint8_t code : {0x02, 0x03, 0x1A, 0x80, 0xFF}) {
    IrqFixture f({code});
    const Cpu before = f.cpu;
    EXPECT_EQ(f.Step(), kCpuUndocumented);
    EXPECT_EQ(f.cpu.pc, before.pc);
    EXPECT_EQ(f.cpu.cycles, before.cycles);
  }
}

TEST(Cpu, ReadModifyWriteWritesOldThenNew) {
  IrqFixture f({0xEE, 0x00, 0x30, 0x0E, 0x00, 0x30});  // INC $3000, ASL $3000
  f.bus.mem[0x3000] = 0x41;
  ASSERT_EQ(f.Step(), 6);
  ASSERT_EQ(f.Step(), 6);
  // The instruction first stores back the byte it read and then the result: INC writes $41 and
  // $42, then ASL writes $42 and $84. The order matters on hardware, where an I/O register sees
  // both stores. Comparing the full log also shows that reset wrote nothing.
  const std::vector<std::pair<uint16_t, uint8_t>> want = {{0x3000, 0x41}, {0x3000, 0x42}, {0x3000, 0x42}, {0x3000, 0x84}};
  EXPECT_EQ(f.bus.writes, want);
}

}  // namespace
}  // namespace zq::machine

namespace zq::machine {
namespace {

// The assembled self-test (tests/machine/cpu_selftest.s) on flat RAM: it
// must reach its pass loop, and between them its checks must have run
// every documented opcode.
TEST(CpuSelfTest, EveryDocumentedOpcodePasses) {
  const std::vector<uint8_t> image = zqtest::Program("cpu_selftest");
  ASSERT_FALSE(image.empty());
  // These must match the addresses in the assembly source: where the code is assembled to run, and
  // the two places where it stops.
  constexpr uint16_t kLoad = 0x0400, kPass = 0x3F00, kFail = 0x3F10;
  FlatBus bus;
  // The image has to fit between $0400 and the top of memory, that is into 64512 bytes, or the
  // copy below would run past the array.
  ASSERT_LE(image.size(), bus.mem.size() - kLoad);
  std::copy(image.begin(), image.end(), bus.mem.begin() + kLoad);
  Cpu cpu;
  CpuPowerOn(cpu);
  // Execution begins at the load address directly, with no CpuReset, so the reset vector plays no
  // part.
  cpu.pc = kLoad;
  std::set<uint8_t> executed;
  // The step limit turns a program that hangs into a failed test instead of an endless one.
  for (int steps = 0; steps < 200'000 && cpu.pc != kPass && cpu.pc != kFail; ++steps) {
    // The opcode must be noted before the step, which moves pc on.
    executed.insert(bus.mem[cpu.pc]);
    ASSERT_GT(CpuStep(cpu, bus), 0) << std::hex << "at " << cpu.pc;
  }
  // The failure message reads the number of the check from $0002 and $0003, low byte first; the
  // shift binds tighter than the OR.
  ASSERT_EQ(cpu.pc, kPass) << "check " << (bus.mem[2] | bus.mem[3] << 8) << " failed";
  for (const OpRow& row : OpRows()) {
    // Reaching the pass address is not enough: a documented opcode that the program skipped is
    // reported here.
    EXPECT_TRUE(executed.count(row.code)) << MnemonicName(row.info.mnemonic) << " $" << std::hex << int(row.code);
  }
}

}  // namespace
}  // namespace zq::machine

namespace zq::machine {
namespace {

// The NMOS timing rules by instruction kind and addressing mode, worked out
// independently of the opcode table: reads pay one cycle for an indexed
// address that crosses a page, stores and read-modify-writes always take
// the long form, a taken branch costs one more and two across a page.
int RuleCycles(Mnemonic m, AddrMode mode, bool crossed, bool taken) {
  using M = Mnemonic;
  const bool store = m == M::kSta || m == M::kStx || m == M::kSty;
  // Shifts on the accumulator share these mnemonics, so rmw alone does not mean that memory is
  // written; the mode decides below.
  const bool rmw = m == M::kAsl || m == M::kLsr || m == M::kRol || m == M::kRor || m == M::kInc || m == M::kDec;
  switch (mode) {
    case AddrMode::kImplied:
      if (m == M::kPha || m == M::kPhp) return 3;
      if (m == M::kPla || m == M::kPlp) return 4;
      if (m == M::kRts || m == M::kRti) return 6;
      if (m == M::kBrk) return 7;
      // What is left of the implied forms takes 2 cycles, and rmw is not consulted here.
      return 2;
    case AddrMode::kImmediate: return 2;
    case AddrMode::kZeroPage: return rmw ? 5 : 3;
    case AddrMode::kZeroPageX:
    case AddrMode::kZeroPageY: return rmw ? 6 : 4;
    // JMP only loads pc and takes 3 cycles, while JSR also pushes two bytes and takes 6.
    case AddrMode::kAbsolute: return m == M::kJmp ? 3 : m == M::kJsr ? 6 : rmw ? 6 : 4;
    case AddrMode::kAbsoluteX:
    // crossed counts as 0 or 1, so LDA abs,X takes 4 or 5 cycles while STA abs,X takes 5 either
    // way.
    case AddrMode::kAbsoluteY: return rmw ? 7 : store ? 5 : 4 + crossed;
    case AddrMode::kIndirect: return 5;
    case AddrMode::kIndirectX: return 6;
    // No documented read-modify-write uses this mode, so only stores need the fixed count.
    case AddrMode::kIndirectY: return store ? 6 : 5 + crossed;
    // A crossing counts only when the branch is taken: not taken costs 2, taken 3, taken into
    // another page 4.
    case AddrMode::kRelative: return 2 + taken + (taken && crossed);
  }
  // Reached only for a mode the switch does not list; 0 matches no real count, so the comparison
  // in the test fails.
  return 0;
}

TEST(Cpu, EveryOpcodeTakesTheCyclesOfTheTimingRules) {
  // Runs the whole table twice, once with operands that stay in the page and once with operands
  // that cross it where the mode can.
  for (const bool cross : {false, true}) {
    for (const OpRow& row : OpRows()) {
      char what[32];
      std::snprintf(what, sizeof what, "%s $%02X%s", MnemonicName(row.info.mnemonic), row.code,
                    cross ? " crossing" : "");
      SCOPED_TRACE(what);
      // A fresh bus per opcode, because stores, pushes and read-modify-writes would otherwise
      // change the operands of later ones.
      FlatBus bus;
      // Operand $F0 / $30F0, and ($F0) -> $30F0: with X = Y = $20 an indexed
      // address crosses into $31xx. A branch goes back to $01F2 (another
      // page) or forward within page 2.
      const bool branch = row.info.mode == AddrMode::kRelative;
      bus.mem[kOrigin] = row.code;
      // From $0202 an offset of $04 leads to $0206, while $F0 is -16 and leads to $01F2.
      bus.mem[kOrigin + 1] = branch && !cross ? 0x04 : 0xF0;
      bus.mem[kOrigin + 2] = 0x30;
      bus.mem[0xF0] = 0xF0;
      bus.mem[0xF1] = 0x30;
      Cpu cpu;
      CpuPowerOn(cpu);
      cpu.pc = kOrigin;
      cpu.p = 0;  // every branch on a clear flag is taken
      cpu.irqMasked = false;
      // Absolute indexed and (zp),Y addresses become $30F0+$20 = $3110. In zero-page modes the
      // same index only wraps $F0 to $10, which costs nothing extra.
      cpu.x = cpu.y = cross ? 0x20 : 0x00;
      // Bit 5 of a branch opcode is the flag value it waits for. With the flags clear, BNE ($D0)
      // is taken and BEQ ($F0) is not, so both outcomes are timed.
      const bool taken = branch && (row.code & 0x20) == 0;
      // cross is passed for all modes; RuleCycles ignores it where a crossing is free, so a
      // penalty in the wrong mode fails too.
      EXPECT_EQ(CpuStep(cpu, bus), RuleCycles(row.info.mnemonic, row.info.mode, cross, taken));
    }
  }
}

}  // namespace
}  // namespace zq::machine
