// The body of CpuStep as a template over the bus type, so that the machine
// can run it on its own final bus class without a virtual call per access.
// Included by cpu6510.cpp and machine.cpp only.
#pragma once

#include "machine/cpu/cpu6510.h"
#include "machine/cpu/opcodes.h"

namespace zq::machine::detail {

// Binds a Cpu and a bus by reference for one step, so all lasting state lives in the Cpu. Step
// decodes through kOpTable, forms the effective address and runs the operation; the small helpers
// above it keep flags and stack consistent.
template <typename Bus>
struct CpuCore {
  Cpu& c;
  Bus& bus;

  uint8_t Rd(uint16_t a) { return bus.Read(a); }
  void Wr(uint16_t a, uint8_t v) { bus.Write(a, v); }
  // The cast wraps the second address, so a word at $FFFF takes its high byte from $0000.
  uint16_t Rd16(uint16_t a) { return static_cast<uint16_t>(Rd(a) | (Rd(static_cast<uint16_t>(a + 1)) << 8)); }
  // A 16-bit pointer in page 0: the high byte wraps to $00.
  uint16_t Rd16Zp(uint8_t a) { return static_cast<uint16_t>(Rd(a) | (Rd(static_cast<uint8_t>(a + 1)) << 8)); }
  // SP names the next free byte, so Push writes before decrementing and Pull increments before
  // reading. Being 8 bits wide, SP wraps inside page 1 and no overflow is reported.
  void Push(uint8_t v) { Wr(static_cast<uint16_t>(0x100 | c.sp--), v); }
  uint8_t Pull() { return Rd(static_cast<uint16_t>(0x100 | ++c.sp)); }

  void SetNZ(uint8_t v) {
    c.p = static_cast<uint8_t>((c.p & ~(kFlagN | kFlagZ)) | (v & kFlagN) | (v == 0 ? kFlagZ : 0));
  }
  // The bool parameter turns any nonzero mask result into true, so callers can pass v & 0x80 for a
  // flag that lives in another bit.
  void SetFlag(uint8_t flag, bool on) { c.p = static_cast<uint8_t>(on ? (c.p | flag) : (c.p & ~flag)); }

  // Shared entry for NMI, IRQ and BRK. The caller must have set PC to the return address and must
  // count the 7 cycles itself, since only the return value carries them.
  int Interrupt(uint16_t vector, bool brk) {
    Push(static_cast<uint8_t>(c.pc >> 8));
    Push(static_cast<uint8_t>(c.pc));
    Push(static_cast<uint8_t>(c.p | kFlagU | (brk ? kFlagB : 0)));
    c.p |= kFlagI;
    c.irqMasked = true;
    c.pc = Rd16(vector);
    return 7;
  }

  void Adc(uint8_t m) {
    const unsigned carry = c.p & kFlagC;
    const unsigned bin = c.a + m + carry;
    if (!(c.p & kFlagD)) {
      // Overflow means both operands share a sign that the result lacks: $50 + $50 = $A0 sets V.
      // It needs the old A, so A is stored only afterwards.
      SetFlag(kFlagV, (~(c.a ^ m) & (c.a ^ bin) & 0x80) != 0);
      SetFlag(kFlagC, bin > 0xFF);
      c.a = static_cast<uint8_t>(bin);
      SetNZ(c.a);
      return;
    }
    // NMOS decimal: Z from the binary sum, N and V after the low-digit
    // correction, C from the corrected high digit.
    int lo = (c.a & 0x0F) + (m & 0x0F) + static_cast<int>(carry);
    // Adding 6 skips the digits A-F and the $10 carries into the high digit. For $58 + $46, lo is
    // 14 and becomes $14, which makes sum $A4.
    if (lo >= 0x0A) lo = ((lo + 0x06) & 0x0F) + 0x10;
    int sum = (c.a & 0xF0) + (m & 0xF0) + lo;
    // The same sum with signed high digits, used for V alone; $50 + $40 + $14 is 164, above 127,
    // so V is set.
    const int sSum = static_cast<int8_t>(c.a & 0xF0) + static_cast<int8_t>(m & 0xF0) + lo;
    SetFlag(kFlagZ, (bin & 0xFF) == 0);
    SetFlag(kFlagN, (sum & 0x80) != 0);
    SetFlag(kFlagV, sSum < -128 || sSum > 127);
    // Corrects the high digit after N and V have been taken: $A4 becomes $104, leaving $04 in A
    // with carry set, the decimal result 104.
    if (sum >= 0xA0) sum += 0x60;
    SetFlag(kFlagC, sum >= 0x100);
    c.a = static_cast<uint8_t>(sum);
  }

  void Sbc(uint8_t m) {
    // Carry is an inverted borrow: a set C subtracts nothing extra.
    const int borrow = (c.p & kFlagC) ? 0 : 1;
    const int bin = c.a - m - borrow;
    // All four flags come from the binary subtraction, in both modes.
    SetFlag(kFlagV, ((c.a ^ m) & (c.a ^ bin) & 0x80) != 0);
    SetFlag(kFlagC, bin >= 0);
    const uint8_t binA = static_cast<uint8_t>(bin);
    if (!(c.p & kFlagD)) {
      c.a = binA;
      SetNZ(c.a);
      return;
    }
    SetNZ(binA);
    int lo = (c.a & 0x0F) - (m & 0x0F) - borrow;
    // Borrows from the high digit: for $42 - $15, lo is -3 and becomes -9, so res is $30 - 9 =
    // $27.
    if (lo < 0) lo = ((lo - 0x06) & 0x0F) - 0x10;
    int res = (c.a & 0xF0) - (m & 0xF0) + lo;
    // A borrow out of the high digit skips six digit values: $12 - $21 gives -15, then -111, which
    // is stored as $91.
    if (res < 0) res -= 0x60;
    c.a = static_cast<uint8_t>(res);
  }

  // Unsigned comparison that keeps no difference and leaves V alone. $10 against $20 clears C and,
  // as the difference is $F0, sets N.
  void Compare(uint8_t reg, uint8_t m) {
    SetFlag(kFlagC, reg >= m);
    SetNZ(static_cast<uint8_t>(reg - m));
  }

  // Reads the offset even when the branch isn't taken, so that PC moves past it. The returned
  // count replaces the base count from the table.
  int Branch(bool taken) {
    const int8_t offset = static_cast<int8_t>(Rd(c.pc++));
    if (!taken) return 2;
    const uint16_t target = static_cast<uint16_t>(c.pc + offset);
    // The page is compared with that of the following instruction, not of the branch: from $10F0
    // with offset $10, $10F2 goes to $1102 and costs 4.
    const int cycles = ((target ^ c.pc) & 0xFF00) ? 4 : 3;
    c.pc = target;
    return cycles;
  }

  int Step() {
    if (c.nmiPending) {
      c.nmiPending = false;
      c.cycles += 7;
      return Interrupt(kVectorNmi, false);
    }
    // The line is a level and isn't cleared here; only the mask set by Interrupt keeps the next
    // step from entering again.
    if (c.irqLine && !c.irqMasked) {
      c.cycles += 7;
      return Interrupt(kVectorIrq, false);
    }
    const uint16_t start = c.pc;
    const uint8_t opcode = Rd(start);
    const OpInfo& op = kOpTable[opcode];
    // Leaves before PC moves, so calling again meets the same opcode.
    if (op.mnemonic == Mnemonic::kIll) return kCpuUndocumented;
    c.pc = static_cast<uint16_t>(start + 1);
    int cycles = op.cycles;

    // Effective address.
    uint16_t ea = 0;
    switch (op.mode) {
      case AddrMode::kImplied:
      case AddrMode::kRelative:
        break;
      case AddrMode::kImmediate:
        // The operand's own address becomes ea, which lets the operations below use Rd(ea) for
        // immediate and memory forms alike.
        ea = c.pc++;
        break;
      case AddrMode::kZeroPage:
        ea = Rd(c.pc++);
        break;
      case AddrMode::kZeroPageX:
        ea = static_cast<uint8_t>(Rd(c.pc++) + c.x);
        break;
      case AddrMode::kZeroPageY:
        ea = static_cast<uint8_t>(Rd(c.pc++) + c.y);
        break;
      case AddrMode::kAbsolute:
        ea = Rd16(c.pc);
        c.pc = static_cast<uint16_t>(c.pc + 2);
        break;
      case AddrMode::kAbsoluteX:
      case AddrMode::kAbsoluteY: {
        const uint16_t base = Rd16(c.pc);
        c.pc = static_cast<uint16_t>(c.pc + 2);
        ea = static_cast<uint16_t>(base + (op.mode == AddrMode::kAbsoluteX ? c.x : c.y));
        if (op.pagePenalty && ((ea ^ base) & 0xFF00)) ++cycles;
        break;
      }
      case AddrMode::kIndirect: {
        const uint16_t ptr = Rd16(c.pc);
        c.pc = static_cast<uint16_t>(c.pc + 2);
        // The high byte comes from the same page: ($xxFF) reads $xx00.
        const uint16_t hiAddr = static_cast<uint16_t>((ptr & 0xFF00) | ((ptr + 1) & 0x00FF));
        ea = static_cast<uint16_t>(Rd(ptr) | (Rd(hiAddr) << 8));
        break;
      }
      case AddrMode::kIndirectX:
        ea = Rd16Zp(static_cast<uint8_t>(Rd(c.pc++) + c.x));
        break;
      case AddrMode::kIndirectY: {
        const uint16_t base = Rd16Zp(Rd(c.pc++));
        ea = static_cast<uint16_t>(base + c.y);
        if (op.pagePenalty && ((ea ^ base) & 0xFF00)) ++cycles;
        break;
      }
    }

    // Becomes irqMasked for the next step. It is sampled before the operation so that CLI, SEI and
    // PLP can keep the old value.
    bool masked = (c.p & kFlagI) != 0;  // I as polled, unless changed late below
    auto rmw = [&](auto fn) {
      if (op.mode == AddrMode::kImplied) {
        c.a = fn(c.a);
      } else {
        const uint8_t old = Rd(ea);
        // Registers react to both writes. INC on $D019 that reads $71 writes $71 back, which
        // acknowledges bit 0; the following $72 would not have done so.
        Wr(ea, old);
        Wr(ea, fn(old));
      }
    };

    switch (op.mnemonic) {
      case Mnemonic::kIll:
        break;
      case Mnemonic::kAdc: Adc(Rd(ea)); break;
      case Mnemonic::kSbc: Sbc(Rd(ea)); break;
      case Mnemonic::kAnd: c.a &= Rd(ea); SetNZ(c.a); break;
      case Mnemonic::kOra: c.a |= Rd(ea); SetNZ(c.a); break;
      case Mnemonic::kEor: c.a ^= Rd(ea); SetNZ(c.a); break;
      case Mnemonic::kCmp: Compare(c.a, Rd(ea)); break;
      case Mnemonic::kCpx: Compare(c.x, Rd(ea)); break;
      case Mnemonic::kCpy: Compare(c.y, Rd(ea)); break;
      case Mnemonic::kBit: {
        const uint8_t m = Rd(ea);
        // N and V are copied from memory bits 7 and 6; only Z depends on A, which stays unchanged.
        c.p = static_cast<uint8_t>((c.p & ~(kFlagN | kFlagV | kFlagZ)) | (m & (kFlagN | kFlagV)) |
                                   ((c.a & m) == 0 ? kFlagZ : 0));
        break;
      }
      case Mnemonic::kLda: c.a = Rd(ea); SetNZ(c.a); break;
      case Mnemonic::kLdx: c.x = Rd(ea); SetNZ(c.x); break;
      case Mnemonic::kLdy: c.y = Rd(ea); SetNZ(c.y); break;
      case Mnemonic::kSta: Wr(ea, c.a); break;
      case Mnemonic::kStx: Wr(ea, c.x); break;
      case Mnemonic::kSty: Wr(ea, c.y); break;
      case Mnemonic::kAsl:
        rmw([&](uint8_t v) {
          SetFlag(kFlagC, v & 0x80);
          v = static_cast<uint8_t>(v << 1);
          SetNZ(v);
          return v;
        });
        break;
      case Mnemonic::kLsr:
        rmw([&](uint8_t v) {
          SetFlag(kFlagC, v & 0x01);
          v = static_cast<uint8_t>(v >> 1);
          SetNZ(v);
          return v;
        });
        break;
      case Mnemonic::kRol:
        rmw([&](uint8_t v) {
          // The old carry must be saved before SetFlag overwrites it: $80 with C set becomes $01
          // with C set again.
          const uint8_t in = c.p & kFlagC;
          SetFlag(kFlagC, v & 0x80);
          v = static_cast<uint8_t>((v << 1) | in);
          SetNZ(v);
          return v;
        });
        break;
      case Mnemonic::kRor:
        rmw([&](uint8_t v) {
          const uint8_t in = (c.p & kFlagC) ? 0x80 : 0;
          SetFlag(kFlagC, v & 0x01);
          v = static_cast<uint8_t>((v >> 1) | in);
          SetNZ(v);
          return v;
        });
        break;
      case Mnemonic::kInc:
        rmw([&](uint8_t v) { v = static_cast<uint8_t>(v + 1); SetNZ(v); return v; });
        break;
      case Mnemonic::kDec:
        rmw([&](uint8_t v) { v = static_cast<uint8_t>(v - 1); SetNZ(v); return v; });
        break;
      case Mnemonic::kInx: SetNZ(++c.x); break;
      case Mnemonic::kIny: SetNZ(++c.y); break;
      case Mnemonic::kDex: SetNZ(--c.x); break;
      case Mnemonic::kDey: SetNZ(--c.y); break;
      case Mnemonic::kTax: c.x = c.a; SetNZ(c.x); break;
      case Mnemonic::kTay: c.y = c.a; SetNZ(c.y); break;
      case Mnemonic::kTxa: c.a = c.x; SetNZ(c.a); break;
      case Mnemonic::kTya: c.a = c.y; SetNZ(c.a); break;
      case Mnemonic::kTsx: c.x = c.sp; SetNZ(c.x); break;
      case Mnemonic::kTxs: c.sp = c.x; break;
      case Mnemonic::kPha: Push(c.a); break;
      case Mnemonic::kPhp: Push(static_cast<uint8_t>(c.p | kFlagU | kFlagB)); break;
      case Mnemonic::kPla: c.a = Pull(); SetNZ(c.a); break;
      case Mnemonic::kPlp:
        c.p = static_cast<uint8_t>(Pull() & ~(kFlagU | kFlagB));
        break;  // `masked` keeps the I polled before the pull
      case Mnemonic::kClc: c.p &= static_cast<uint8_t>(~kFlagC); break;
      case Mnemonic::kSec: c.p |= kFlagC; break;
      case Mnemonic::kCld: c.p &= static_cast<uint8_t>(~kFlagD); break;
      case Mnemonic::kSed: c.p |= kFlagD; break;
      case Mnemonic::kClv: c.p &= static_cast<uint8_t>(~kFlagV); break;
      case Mnemonic::kCli: c.p &= static_cast<uint8_t>(~kFlagI); break;  // late, see above
      case Mnemonic::kSei: c.p |= kFlagI; break;
      case Mnemonic::kBcc: cycles = Branch(!(c.p & kFlagC)); break;
      case Mnemonic::kBcs: cycles = Branch(c.p & kFlagC); break;
      case Mnemonic::kBne: cycles = Branch(!(c.p & kFlagZ)); break;
      case Mnemonic::kBeq: cycles = Branch(c.p & kFlagZ); break;
      case Mnemonic::kBpl: cycles = Branch(!(c.p & kFlagN)); break;
      case Mnemonic::kBmi: cycles = Branch(c.p & kFlagN); break;
      case Mnemonic::kBvc: cycles = Branch(!(c.p & kFlagV)); break;
      case Mnemonic::kBvs: cycles = Branch(c.p & kFlagV); break;
      case Mnemonic::kJmp: c.pc = ea; break;
      case Mnemonic::kJsr: {
        // PC is already past the operand, so a JSR at $1000 pushes $1002, its own last byte; RTS
        // adds the 1 back.
        const uint16_t ret = static_cast<uint16_t>(c.pc - 1);
        Push(static_cast<uint8_t>(ret >> 8));
        Push(static_cast<uint8_t>(ret));
        c.pc = ea;
        break;
      }
      case Mnemonic::kRts: {
        const uint8_t lo = Pull();
        const uint8_t hi = Pull();
        c.pc = static_cast<uint16_t>(((hi << 8) | lo) + 1);
        break;
      }
      case Mnemonic::kRti: {
        c.p = static_cast<uint8_t>(Pull() & ~(kFlagU | kFlagB));
        const uint8_t lo = Pull();
        const uint8_t hi = Pull();
        // No increment here, unlike RTS, because Interrupt pushed the exact address to resume at.
        c.pc = static_cast<uint16_t>((hi << 8) | lo);
        masked = (c.p & kFlagI) != 0;  // RTI's I counts at once
        break;
      }
      case Mnemonic::kBrk:
        // BRK skips a padding byte: the pushed address is opcode + 2.
        c.pc = static_cast<uint16_t>(start + 2);
        // The returned 7 is dropped, as the BRK row already supplies these cycles.
        Interrupt(kVectorIrq, true);
        masked = true;
        break;
      case Mnemonic::kNop:
        break;
    }
    // The three exceptions take effect one instruction late: after CLI with an IRQ waiting, masked
    // is still true, so one more instruction runs before the interrupt is entered.
    if (op.mnemonic != Mnemonic::kCli && op.mnemonic != Mnemonic::kSei && op.mnemonic != Mnemonic::kPlp) {
      masked = (c.p & kFlagI) != 0;
    }
    c.irqMasked = masked;
    c.cycles += static_cast<uint64_t>(cycles);
    return cycles;
  }
};

template <typename Bus>
inline int CpuStepOn(Cpu& cpu, Bus& bus) {
  return CpuCore<Bus>{cpu, bus}.Step();
}

}  // namespace zq::machine::detail
