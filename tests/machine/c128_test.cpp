// The C128 model against the reference (c64-hardware.md §4,
// c128-264-firmware.md §1 and §4): the MMU's configurations, its
// pre-configurations and common RAM, the reset with POLL and PHOENIX calling
// test ROMs of each ID in each socket, JSRFAR and JMPFAR, the switch to C64
// mode, and the boards of the C128 images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/crt_hardware.h"
#include "machine/c128/c128_cartridge.h"
#include "machine/c128/c128_rom.h"
#include "machine/machine.h"
#include "machine/c128/mmu.h"
#include "machine/model.h"
#include "machine/screen.h"
#include "machine_fixtures.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

using zqtest::ChipSpec;
using A = C128Area;

std::unique_ptr<Machine> NewC128() {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine(Model::kC128);
  return m;
}

// Runs to the first hand-over or breakpoint (to READY however the run
// gets there); `want` names the event.
MachineEvent RunTo(Machine& m, const std::string& want, uint64_t cycles = 3'000'000) {
  MachineEvent event;
  if (want.rfind("BASIC READY", 0) == 0) {
    event = zqtest::RunToReady(m, cycles);
  } else {
    MachineRun(m, cycles, event);
  }
  EXPECT_EQ(MachineEventText(event), want);
  return event;
}

TEST(Mmu, EachBitGroupOfCrSelectsItsArea) {
  struct Case {
    uint8_t cr;
    int page;
    A area;
  };
  const Case cases[] = {
      // bit 0: I/O at $D000, else what bits 5-4 select there
      {0x00, 0xD, A::kIo}, {0x01, 0xD, A::kChar}, {0x11, 0xD, A::kInternalHigh}, {0x21, 0xD, A::kExternalHigh},
      {0x31, 0xD, A::kRam}, {0x30, 0xD, A::kIo},
      // bit 1: $4000-$7FFF BASIC low or RAM
      {0x00, 0x4, A::kBasicLow}, {0x00, 0x7, A::kBasicLow}, {0x02, 0x4, A::kRam}, {0x02, 0x7, A::kRam},
      // bits 3-2: $8000-$BFFF
      {0x00, 0x8, A::kBasicHigh}, {0x04, 0x8, A::kInternalLow}, {0x08, 0xB, A::kExternalLow}, {0x0C, 0x8, A::kRam},
      // bits 5-4: $C000-$FFFF
      {0x00, 0xC, A::kKernal}, {0x00, 0xF, A::kKernal}, {0x10, 0xC, A::kInternalHigh}, {0x20, 0xE, A::kExternalHigh},
      {0x30, 0xF, A::kRam},
      // $0000-$3FFF is RAM in every configuration
      {0x00, 0x0, A::kRam}, {0x2A, 0x3, A::kRam}, {0xFF, 0x0, A::kRam},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(C128AreaName(MmuCompute(c.cr)[c.page]), C128AreaName(c.area))
        << "CR $" << std::hex << int(c.cr) << " page $" << c.page;
  }
  // bits 7-6: the RAM bank (banks 2 and 3 of a 128K machine are 0 and 1)
  for (const auto& [cr, bank] : std::vector<std::pair<uint8_t, int>>{{0x3F, 0}, {0x7F, 1}, {0xBF, 0}, {0xFF, 1}}) {
    EXPECT_EQ(MmuRamBank(cr, 0x00, 0x8000), bank) << std::hex << int(cr);
  }
}

TEST(Mmu, CommonRamIsBankZeroWhereRcrPutsIt) {
  struct Case {
    uint8_t rcr;
    uint16_t address;
    int bank;  // with CR on bank 1
  };
  const Case cases[] = {
      {0x04, 0x03FF, 0}, {0x04, 0x0400, 1},  // after the reset: 1K at the bottom
      {0x05, 0x0FFF, 0}, {0x05, 0x1000, 1},  // 4K at the bottom
      {0x06, 0x1FFF, 0}, {0x06, 0x2000, 1},  // 8K
      {0x07, 0x3FFF, 0}, {0x07, 0x4000, 1},  // 16K
      {0x08, 0xFC00, 0}, {0x08, 0xFBFF, 1},  // 1K at the top
      {0x0B, 0xC000, 0}, {0x0B, 0xBFFF, 1},  // 16K at the top
      {0x0F, 0x0000, 0}, {0x0F, 0xFFFF, 0}, {0x0F, 0x8000, 1},  // both
      {0x00, 0x0000, 1}, {0x03, 0x0000, 1},  // none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MmuRamBank(0x7F, c.rcr, c.address), c.bank) << std::hex << int(c.rcr) << " $" << c.address;
  }
  EXPECT_EQ(MmuVicBank(0x04), 0);
  EXPECT_EQ(MmuVicBank(0x44), 1);

  // Through the CPU: after the reset's RCR $04 a write with CR on bank 1
  // below $0400 lands in bank 0, above it in bank 1; the VIC follows RCR.
  auto m = NewC128();
  RunTo(*m, "BASIC READY at $4D37");
  m->Write(0xFF00, 0x7F);
  m->Write(0x03F0, 0x11);
  m->Write(0x0400, 0x22);
  EXPECT_EQ(m->ram[0x03F0], 0x11);
  EXPECT_EQ(m->ram[0x10400], 0x22);
  EXPECT_EQ(m->Read(0x0400), 0x22);
  m->Write(0xFF00, 0x3F);
  EXPECT_NE(m->Read(0x0400), 0x22);
  m->Write(0xFF00, 0x00);
  m->Write(0xD506, 0x44);
  EXPECT_EQ(m->c64->vicRam, 0x10000u);
}

TEST(Mmu, PreConfigurationsAndTheirLoadRegisters) {
  auto m = NewC128();
  RunTo(*m, "BASIC READY at $4D37");
  // BASIC's init_mmu left PCRA-PCRD, which read back at $D501 and $FF01.
  for (int i = 0; i < 4; ++i) {
    const uint8_t want[] = {0x3F, 0x7F, 0x01, 0x41};
    EXPECT_EQ(m->Read(static_cast<uint16_t>(0xD501 + i)), want[i]);
    EXPECT_EQ(m->Read(static_cast<uint16_t>(0xFF01 + i)), want[i]);
  }
  m->Write(0xD503, 0x2A);
  m->Write(0xFF03, 0x00);  // any value loads CR from PCRC
  EXPECT_EQ(m->Read(0xFF00), 0x2A);
  EXPECT_EQ(m->c128->mmu.cr, 0x2A);
  m->Write(0xFF02, 0x99);  // PCRB
  EXPECT_EQ(m->Read(0xFF00), 0x7F);
  // $FF00-$FF04 in every configuration, the rest of the page from the map:
  // with bank 1's RAM everywhere, $FF05 is RAM 1.
  m->ram[0x1FF05] = 0x5A;
  EXPECT_EQ(m->Read(0xFF05), 0x5A);
  m->Write(0xFF00, 0x00);
  EXPECT_EQ(m->Read(0xD500), 0x00);  // CR at $D500 with I/O in
  EXPECT_EQ(m->Read(0xD505), 0xB7);  // the reset's $BF (both lines released), IOINIT's fast serial input
  EXPECT_EQ(m->Read(0xD506), 0x04);
}

// The test ROMs of c128_slot.inc: a 16K half for `page` ($80 or $C0) with
// the ID byte and the tag.
std::vector<uint8_t> SlotRom(uint8_t page, uint8_t id, uint8_t tag) {
  std::vector<uint8_t> rom = zqtest::Program(page == 0x80 ? "c128_slot_lo" : "c128_slot_hi");
  EXPECT_EQ(rom.size(), 0x4000u);
  rom[6] = id;
  rom[10] = tag;
  return rom;
}

// An empty 16K half: no "CBM".
std::vector<uint8_t> NoRom() { return std::vector<uint8_t>(0x4000, 0xFF); }

struct Call {
  char tag;
  uint8_t id, cr, s, p, initStatus, slot, page;
};

std::vector<Call> Calls(const Machine& m) {
  std::vector<Call> calls;
  for (int i = 0; i + 8 <= m.ram[0x0BFF]; i += 8) {
    const uint8_t* r = &m.ram[0x0C00 + i];
    calls.push_back({static_cast<char>(r[0]), r[1], r[2], r[3], r[4], r[5], r[6], r[7]});
  }
  return calls;
}

// A machine with the halves in the sockets (external through a board
// without a register at bank 0: MegaBit-128 revision 1), booted to READY.
std::unique_ptr<Machine> BootWithSlots(const std::vector<uint8_t>& extLow, const std::vector<uint8_t>& extHigh,
                                       const std::vector<uint8_t>& intLow, const std::vector<uint8_t>& intHigh) {
  auto m = NewC128();
  m->ram[0x0BFF] = 0;
  std::vector<uint8_t> internal = intLow;
  internal.insert(internal.end(), intHigh.begin(), intHigh.end());
  EXPECT_EQ(MachineAttachInternalRom(*m, internal), 0);
  const auto crt = zqtest::MakeC128Crt(CrtHardwareType(CrtBoard::kC128Plain), {{0, 0x8000, extLow}, {0, 0xC000, extHigh}});
  EXPECT_EQ(MachineAttachCrtAs(*m, crt, C128Cart::kMegaBit128R1), 0);
  RunTo(*m, "BASIC READY at $4D37", 6'000'000);
  return m;
}

TEST(C128Reset, PollCallsIdOneAtOncePhoenixEveryIdOnceBasicIsUp) {
  // Slots in PAT order: 3 external low, 2 external high, 1 internal low,
  // 0 internal high. IDs: 1, 2, 0 (not called) and 7.
  auto m = BootWithSlots(SlotRom(0x80, 1, 'E'), SlotRom(0xC0, 2, 'e'), SlotRom(0x80, 0, 'I'), SlotRom(0xC0, 7, 'i'));
  const std::vector<Call> calls = Calls(*m);
  ASSERT_EQ(calls.size(), 4u);
  // POLL, before anything is initialised: ID 1 only, S = $F9; CR of the
  // external bank 8, $2A.
  EXPECT_EQ(calls[0].tag, 'E');
  EXPECT_EQ(calls[0].cr, 0x2A);
  EXPECT_EQ(calls[0].s, 0xF9);
  EXPECT_EQ(calls[0].initStatus & 1, 0);
  EXPECT_EQ(calls[0].slot, 3);
  // PHOENIX, with BASIC up: every ID but 0 from slot 3 down, ID 1 again;
  // S = $F5, P from $05: 0 after RAMTAS for the first (interrupts on), then
  // what the slot before returned (the test ROMs return with I set); CR $2A
  // external, $16 internal, the slot's own page.
  const struct {
    char tag;
    uint8_t cr, slot, page;
  } want[] = {{'E', 0x2A, 3, 0x80}, {'e', 0x2A, 2, 0xC0}, {'i', 0x16, 0, 0xC0}};
  for (int i = 0; i < 3; ++i) {
    const Call& c = calls[1 + i];
    EXPECT_EQ(c.tag, want[i].tag) << i;
    EXPECT_EQ(c.cr, want[i].cr) << i;
    EXPECT_EQ(c.slot, want[i].slot) << i;
    EXPECT_EQ(c.page, want[i].page) << i;
    EXPECT_EQ(c.s, 0xF5) << i;
    EXPECT_EQ(c.p & kFlagI, i == 0 ? 0 : kFlagI) << i;
    EXPECT_EQ(c.initStatus & 1, 1) << i;
  }
  // PAT holds the IDs of the slots with "CBM", index 0 internal high.
  EXPECT_EQ(std::vector<uint8_t>(m->ram.begin() + 0x0AC1, m->ram.begin() + 0x0AC5),
            (std::vector<uint8_t>{7, 0, 2, 1}));
}

TEST(C128Reset, EachSocketAndIdAlone) {
  struct Case {
    int slot;  // 3 external low ... 0 internal high
    uint8_t id;
    size_t calls;  // ID 0: none; ID 1: POLL and PHOENIX; others: PHOENIX
  };
  for (int slot = 0; slot < 4; ++slot) {
    for (uint8_t id : {0, 1, 2, 0x80}) {
      const uint8_t page = (slot & 1) ? 0x80 : 0xC0;
      std::vector<std::vector<uint8_t>> halves = {NoRom(), NoRom(), NoRom(), NoRom()};  // int high, int low, ext high, ext low
      halves[static_cast<size_t>(slot)] = SlotRom(page, id, static_cast<char>('0' + slot));
      auto m = BootWithSlots(halves[3], halves[2], halves[1], halves[0]);
      const std::vector<Call> calls = Calls(*m);
      const size_t want = id == 0 ? 0 : id == 1 ? 2 : 1;
      ASSERT_EQ(calls.size(), want) << "slot " << slot << " ID " << int(id);
      for (const Call& c : calls) {
        EXPECT_EQ(c.slot, slot);
        EXPECT_EQ(c.cr, slot >= 2 ? 0x2A : 0x16);
        EXPECT_EQ(c.page, page);
      }
      EXPECT_EQ(m->ram[0x0AC1 + slot], id);
    }
  }
}

TEST(C128Reset, TheResetSetsTheMmuAndTheRamCodeAndFindsNoCartridge) {
  auto m = NewC128();
  RunTo(*m, "BASIC READY at $4D37");
  // START's table: RCR $04, MCR $BF (IOINIT then clears bit 3, the fast
  // serial line's direction); INSTALL: the RAM code and the interrupt
  // entries copied into each RAM bank from the machine's ROM; BASIC:
  // TXTTAB $1C01, an empty text, the system vector at the warm start.
  EXPECT_EQ(m->c128->mmu.rcr, 0x04);
  EXPECT_EQ(m->Read(0xD505), 0xB7);
  const auto rom = [&m](uint16_t a) { return m->roms->c128Rom[a - 0x4000u]; };
  for (uint16_t a = 0xFF05; a <= 0xFF44; ++a) {
    EXPECT_EQ(m->ram[a], rom(a)) << std::hex << a;
    EXPECT_EQ(m->ram[0x10000 + a], rom(a)) << std::hex << a;
  }
  // The RAM code as INSTALL copied it, but for the pointer operands of
  // FETCH, STASH and CMPARE, which their callers set.
  for (uint16_t a = 0; a < 90; ++a) {
    const uint16_t at = static_cast<uint16_t>(0x02A2 + a);
    if (at == 0x02AA || at == 0x02B9 || at == 0x02C8) continue;
    EXPECT_EQ(m->ram[at], rom(static_cast<uint16_t>(0xF800 + a))) << std::hex << at;
  }
  EXPECT_EQ(Le16(m->ram, 0x2D), 0x1C01);
  EXPECT_EQ(Le16(m->ram, 0x1210), 0x1C03);
  EXPECT_EQ(Le16(m->ram, 0x0A00), 0x4003);
  EXPECT_EQ(m->ram[0x0A02], 0xA5);
  // SECURE left its key and vector in RAM 1.
  EXPECT_EQ(std::vector<uint8_t>(m->ram.begin() + 0x1FFF5, m->ram.begin() + 0x1FFFA),
            (std::vector<uint8_t>{'C', 'B', 'M', 0x24, 0xE2}));
  // The editor: 40 columns, VM1 $14 in $D018, the text colour $0D.
  EXPECT_EQ(m->ram[0x0A2C], 0x14);
  EXPECT_EQ(m->ram[0xF1], 0x0D);
}

TEST(C128Reset, TheBankTableIsTheReferencesOne) {
  auto m = NewC128();
  RunTo(*m, "BASIC READY at $4D37");
  const uint8_t want[16] = {0x3F, 0x7F, 0xBF, 0xFF, 0x16, 0x56, 0x96, 0xD6,
                            0x2A, 0x6A, 0xAA, 0xEA, 0x06, 0x0A, 0x01, 0x00};
  // GETCFG from code at $1300: LDX #bank, JSR $FF6B, STA $1310, JMP *.
  for (uint8_t bank = 0; bank < 16; ++bank) {
    std::copy_n(std::vector<uint8_t>{0xA2, bank, 0x20, 0x6B, 0xFF, 0x8D, 0x10, 0x13, 0x4C, 0x08, 0x13}.begin(), 11,
                m->ram.begin() + 0x1300);
    m->cpu.pc = 0x1300;
    m->resumeAt = -1;
    MachineSetBreakpoint(*m, 0x1308, true);
    RunTo(*m, "breakpoint at $1308");
    EXPECT_EQ(m->ram[0x1310], want[bank]) << int(bank);
  }
}

// Code at $1300 in RAM 0 that calls JSRFAR or JMPFAR with the parameters
// in $02-$08 and then waits at its end.
constexpr uint16_t kCaller = 0x1300;
constexpr uint16_t kTarget = 0x2000;  // in RAM 1

void PutCode(Machine& m, uint32_t at, const std::vector<uint8_t>& code) {
  std::copy(code.begin(), code.end(), m.ram.begin() + at);
}

TEST(FarCalls, JsrfarEntersWithTheCellsAndReturnsThemInBankFifteen) {
  auto m = NewC128();
  RunTo(*m, "BASIC READY at $4D37");
  // The target in RAM 1 (bank 1, CR $7F): stores A, X, Y, P and S as it
  // finds them, then returns A $A1, X $B2, Y $C3 with carry set.
  PutCode(*m, 0x10000 + kTarget,
          {0x08, 0x8D, 0x00, 0x21, 0x8E, 0x01, 0x21, 0x8C, 0x02, 0x21, 0x68, 0x8D, 0x03, 0x21, 0xBA, 0x8E,
           0x04, 0x21, 0xA9, 0xA1, 0xA2, 0xB2, 0xA0, 0xC3, 0x38, 0x60});
  // The caller: JSR $FF6E, then JMP *.
  PutCode(*m, kCaller, {0x20, 0x6E, 0xFF, 0x4C, 0x03, 0x13});
  m->ram[0x02] = 1;     // bank 1
  m->ram[0x03] = 0x20;  // PC high
  m->ram[0x04] = 0x00;  // PC low
  m->ram[0x05] = kFlagC | kFlagI;
  m->ram[0x06] = 0x11;
  m->ram[0x07] = 0x22;
  m->ram[0x08] = 0x33;
  m->cpu.pc = kCaller;
  m->resumeAt = -1;
  MachineSetBreakpoint(*m, kCaller + 3, true);
  RunTo(*m, "breakpoint at $1303");
  // On entry: A, X, Y from $06-$08, P from $05, S three below the caller's
  // (JSR $FF6E, the JSR of JSRFAR: two return addresses).
  EXPECT_EQ(m->ram[0x12100], 0x11);
  EXPECT_EQ(m->ram[0x12101], 0x22);
  EXPECT_EQ(m->ram[0x12102], 0x33);
  EXPECT_EQ(m->ram[0x12103] & (kFlagC | kFlagI | kFlagZ | kFlagN), kFlagC | kFlagI);
  const uint8_t callerS = m->cpu.sp;
  EXPECT_EQ(m->ram[0x12104], static_cast<uint8_t>(callerS - 4));
  // After the return: the target's A, X, Y, P and S in $06-$09 and $05, CR 0.
  EXPECT_EQ(m->ram[0x06], 0xA1);
  EXPECT_EQ(m->ram[0x07], 0xB2);
  EXPECT_EQ(m->ram[0x08], 0xC3);
  EXPECT_EQ(m->ram[0x05] & kFlagC, kFlagC);
  EXPECT_EQ(m->ram[0x09], static_cast<uint8_t>(callerS - 2));
  EXPECT_EQ(m->c128->mmu.cr, 0x00);
}

TEST(FarCalls, JmpfarEntersWithPFromItsCell) {
  auto m = NewC128();
  RunTo(*m, "BASIC READY at $4D37");
  // The target in RAM 0 below the ROMs' reach (bank 0, CR $3F): JMP *.
  PutCode(*m, kTarget, {0x4C, 0x00, 0x20});
  PutCode(*m, kCaller, {0x4C, 0x71, 0xFF});  // JMP $FF71
  m->ram[0x02] = 0;
  m->ram[0x03] = 0x20;
  m->ram[0x04] = 0x00;
  m->ram[0x05] = kFlagD | kFlagV;
  m->ram[0x06] = 0x44;
  m->cpu.pc = kCaller;
  m->resumeAt = -1;
  MachineSetBreakpoint(*m, kTarget, true);
  RunTo(*m, "breakpoint at $2000");
  EXPECT_EQ(m->cpu.p & (kFlagD | kFlagV | kFlagI), kFlagD | kFlagV);
  EXPECT_EQ(m->cpu.a, 0x44);
  EXPECT_EQ(m->c128->mmu.cr, 0x3F);
}

TEST(FarCalls, IndfetIndstaAndIndcmpReachTheBankInX) {
  auto m = NewC128();
  RunTo(*m, "BASIC READY at $4D37");
  m->ram[0x12345] = 0x5A;  // RAM 1
  m->ram[0x02345] = 0xA5;  // RAM 0
  // The pointer $2300 at $FB; INDFET (A = $FB, X = 1, Y = $45) to $1310;
  // INDSTA $77 to bank 0 ($02B9 = $FB); INDCMP $5A with bank 1
  // ($02C8 = $FB), P to $1311.
  const std::vector<uint8_t> code = {
      0xA9, 0x00, 0x85, 0xFB, 0xA9, 0x23, 0x85, 0xFC,              // $FB/$FC = $2300
      0xA9, 0xFB, 0xA2, 0x01, 0xA0, 0x45, 0x20, 0x74, 0xFF, 0x8D, 0x10, 0x13,  // INDFET
      0xA9, 0xFB, 0x8D, 0xB9, 0x02, 0xA9, 0x77, 0xA2, 0x00, 0xA0, 0x46, 0x20, 0x77, 0xFF,  // INDSTA
      0xA9, 0xFB, 0x8D, 0xC8, 0x02, 0xA9, 0x5A, 0xA2, 0x01, 0xA0, 0x45, 0x20, 0x7A, 0xFF,  // INDCMP
      0x08, 0x68, 0x8D, 0x11, 0x13, 0x4C, 0x3B, 0x13};
  std::copy(code.begin(), code.end(), m->ram.begin() + kCaller);
  m->cpu.pc = kCaller;
  m->resumeAt = -1;
  MachineSetBreakpoint(*m, 0x133B, true);
  RunTo(*m, "breakpoint at $133B");
  EXPECT_EQ(m->ram[0x1310], 0x5A);
  EXPECT_EQ(m->ram[0x02346], 0x77);
  EXPECT_NE(m->ram[0x12346], 0x77);
  EXPECT_EQ(m->ram[0x1311] & kFlagZ, kFlagZ);  // equal
  EXPECT_EQ(m->c128->mmu.cr, 0x00);                  // each switches back
}

TEST(C128Io, ColourBanksLinesAndClock) {
  auto m = NewC128();
  RunTo(*m, "BASIC READY at $4D37");
  // $01 bit 0 picks the colour bank the CPU reaches, bit 1 the one the
  // VIC shows.
  m->Write(0x0001, 0xE2);  // CPU bank 0, VIC bank 1
  m->Write(0xD800, 0x05);
  m->Write(0x0001, 0xE3);  // CPU bank 1
  m->Write(0xD800, 0x0A);
  EXPECT_EQ(m->Read(0xD800), 0xFA);
  EXPECT_EQ(ScreenColoursOf(*m).cells[0], 0x0A);
  m->Write(0x0001, 0xE1);  // VIC bank 0
  EXPECT_EQ(ScreenColoursOf(*m).cells[0], 0x05);
  EXPECT_EQ(m->Read(0xD800), 0xFA);
  // $D030 and $D02F read back with their unused bits set.
  m->Write(0xD030, 0x01);
  EXPECT_EQ(m->Read(0xD030), 0xFD);
  m->Write(0xD02F, 0x03);
  EXPECT_EQ(m->Read(0xD02F), 0xFB);
  // The VDC: ready, with its version; register 31 writes video RAM at the
  // update address, which steps on, and register 30 repeats the byte.
  EXPECT_EQ(m->Read(0xD600), 0x80 | kVdcVersion);
  const auto vdc = [&m](uint8_t reg, uint8_t value) {
    m->Write(0xD600, reg);
    m->Write(0xD601, value);
  };
  vdc(18, 0x10);
  vdc(19, 0x00);
  vdc(31, 0x41);
  vdc(30, 3);
  EXPECT_EQ(std::vector<uint8_t>(m->c128->vdc.ram.begin() + 0x1000, m->c128->vdc.ram.begin() + 0x1005),
            (std::vector<uint8_t>{0x41, 0x41, 0x41, 0x41, 0x00}));
  m->Write(0xD600, 19);
  EXPECT_EQ(m->Read(0xD601), 0x04);
  // MCR: /GAME and /EXROM as a cartridge drives them.
  const auto rom = zqtest::Rom(0xEA);
  ASSERT_EQ(MachineAttachCrt(*m, zqtest::MakeCrt(0, 0, 0, 0, {{0, 0x8000, rom}, {0, 0xA000, rom}})), 0);
  EXPECT_EQ(m->Read(0xD505) & 0x30, 0x00);  // 16K: both asserted
  ASSERT_EQ(MachineAttachCrt(*m, zqtest::MakeCrt(0, 1, 0, 0, {{0, 0xE000, rom}})), 0);
  EXPECT_EQ(m->Read(0xD505) & 0x30, 0x20);  // Ultimax: /GAME only
}

TEST(C64Mode, TheCommodoreKeyHeldThroughTheReset) {
  auto m = NewC128();
  ASSERT_EQ(MachinePressKey(*m, "CBM", 0), 0);
  // The reset goes to C64 mode by itself: MCR bit 6 through the stub at
  // $0002, then the C64's reset.
  RunTo(*m, "KERNAL reset at $FCE2");
  EXPECT_TRUE(MachineInC64Mode(*m));
  EXPECT_EQ(m->ops->model, Model::kC64);
  // A hardware reset makes it a C128 again.
  ASSERT_EQ(MachineReleaseKey(*m, "CBM"), 0);
  MachineReset(*m);
  EXPECT_FALSE(MachineInC64Mode(*m));
  RunTo(*m, "BASIC READY at $4D37");
}

TEST(C64Mode, ACartridgeThatAssertsALineAtReset) {
  // An 8K C64 cartridge (EXROM asserted) with the CBM80 signature: the
  // C128's POLL goes to C64 mode before anything else, and the C64's reset
  // starts the cartridge.
  auto m = NewC128();
  const auto rom = zqtest::Rom(0xEA, 0, {0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30, 0x4C, 0x09, 0x80});
  ASSERT_EQ(MachineAttachCrt(*m, zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, rom}})), 0);
  MachineSetBreakpoint(*m, 0x8009, true);
  RunTo(*m, "KERNAL reset at $FCE2");
  RunTo(*m, "breakpoint at $8009");
  EXPECT_TRUE(MachineInC64Mode(*m));
  EXPECT_EQ(MachineCartState(*m).mode, CartMode::k8K);
}

TEST(C64Mode, TheKernalEntryFromAProgram) {
  auto m = NewC128();
  RunTo(*m, "BASIC READY at $4D37");
  PutCode(*m, kCaller, {0x20, 0x4D, 0xFF});  // JSR $FF4D
  m->ram[0x0801] = 0x5A;                     // RAM bank 0 stays
  m->cpu.pc = kCaller;
  m->resumeAt = -1;
  RunTo(*m, "KERNAL C64 mode at $E24B");
  RunTo(*m, "KERNAL reset at $FCE2");
  EXPECT_TRUE(MachineInC64Mode(*m));
  EXPECT_EQ(m->Read(0x0801), 0x5A);
  EXPECT_EQ(m->c128->mmu.mcr & 0x40, 0x40);
}

}  // namespace
}  // namespace zq::machine
