/*
 * Builds CRT images in memory, attaches them to an emulated machine and checks which ROM bytes,
 * memory mode and registers follow from the header and from writes to the I/O area. RunSteps plays
 * a list of Step rows on one machine, so a bank or mode set by one row stays in force for the next
 * and the rows cannot be reordered freely. What is mapped is found by reading one address per
 * window and comparing it with the telltale byte expected there. Further tests cover the model
 * registry and files that must be refused.
 */
#include "machine/cartridge.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/rom_set.h"
#include "machine/c64/c64_rom.h"
#include "machine_fixtures.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

using zqtest::ChipSpec;
using zqtest::MakeCrt;
using zqtest::Rom;

// Telltale bytes: bank b's ROML holds $10+b, its ROMH $80+b; RAM under the
// windows holds 01/02/03; kBasic and kKernal stand for the first bytes of
// the machine's BASIC and KERNAL ROMs.
constexpr int kRam8 = 0x01, kRamA = 0x02, kRamE = 0x03, kBasic = -2, kKernal = -3, kOpen = 0xFF;

// Packets come out in bank order, ROML before ROMH, and romhAt moves ROMH to $E000 for images that
// load it at its Ultimax address. The telltales stay distinct up to 112 banks; beyond that $10+b
// would run into the ROMH values starting at $80.
std::vector<ChipSpec> Banks(int count, bool withRomh, uint16_t romhAt = 0xA000) {
  std::vector<ChipSpec> chips;
  for (int b = 0; b < count; ++b) {
    chips.push_back({static_cast<uint16_t>(b), 0x8000, Rom(static_cast<uint8_t>(0x10 + b))});
    if (withRomh) chips.push_back({static_cast<uint16_t>(b), romhAt, Rom(static_cast<uint8_t>(0x80 + b))});
  }
  return chips;
}

// The expected reads are int rather than uint8_t so that the negative markers for BASIC and KERNAL
// fit beside plain bytes. An empty write list checks the state just as the previous row, or the
// attach, left it.
struct Step {
  const char* what;
  std::vector<std::pair<uint16_t, uint8_t>> writes;  // CPU writes; {0, 0} = hardware reset
  CartMode mode;
  int at8000, atA000, atE000;
  int bank = -1;  // CartState bank, when checked
};

// The writes of a step are all applied before anything is checked, so a row with two writes shows
// only their combined effect.
void RunSteps(Machine& m, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (auto [addr, value] : step.writes) {
      // Address 0 is taken by the reset marker, so a step cannot write to $0000.
      if (addr == 0) {
        MachineReset(m);
      } else {
        m.Write(addr, value);
      }
    }
    // The RAM telltales are planted past the bus and after the writes. A store through m.Write
    // could be kept from RAM by the cartridge mode, and planting them last means nothing in the
    // step can overwrite them.
    m.ram[0x8000] = kRam8;
    m.ram[0xA000] = kRamA;
    m.ram[0xE000] = kRamE;
    EXPECT_EQ(MachineCartState(m).mode, step.mode);
    // Turns an expectation into a byte. The BASIC and KERNAL bytes are taken from the loaded ROM
    // set, so the rows assume nothing about its contents; other values, $FF for open lines
    // included, pass through unchanged.
    const auto seen = [&m](int telltale) {
      return telltale == kBasic ? m.roms->c64Basic[0] : telltale == kKernal ? m.roms->c64Kernal[0] : telltale;
    };
    EXPECT_EQ(m.Read(0x8000), seen(step.at8000));
    EXPECT_EQ(m.Read(0xA000), seen(step.atA000));
    EXPECT_EQ(m.Read(0xE000), seen(step.atE000));
    // A row that leaves bank at -1 skips this check; cast to unsigned, -1 would turn into a huge
    // bank number.
    if (step.bank >= 0) {
      EXPECT_EQ(MachineCartState(m).bank, static_cast<uint32_t>(step.bank));
    }
  }
}

constexpr std::pair<uint16_t, uint8_t> kReset{0, 0};

// The boards' hardware-type numbers (the CRT hardware test states them).
constexpr uint16_t kGeneric = CrtHardwareType(CrtBoard::kGeneric);
constexpr uint16_t kMagicDesk = CrtHardwareType(CrtBoard::kMagicDesk);
constexpr uint16_t kEasyFlash = CrtHardwareType(CrtBoard::kEasyFlash);
constexpr uint16_t k64K = CrtHardwareType(CrtBoard::k64K);
constexpr uint16_t kZq1 = CrtHardwareType(CrtBoard::kZq1);
constexpr uint16_t kZq15 = CrtHardwareType(CrtBoard::kZq15);
constexpr uint16_t kZq2 = CrtHardwareType(CrtBoard::kZq2);

// The registers the cartridge state reports, as name and value.
std::vector<std::pair<std::string, int>> Registers(const Machine& m) {
  // Copying into pairs of string and int makes the comparison with a RegList go by text, value and
  // order.
  std::vector<std::pair<std::string, int>> out;
  for (const CartRegister& r : MachineCartState(m).registers) out.emplace_back(r.name, r.value);
  return out;
}
using RegList = std::vector<std::pair<std::string, int>>;

// One model per number of the C64 and the Plus/4 lists (both revisions of
// the 64K board share theirs), and none for another number or list.
TEST(CartModels, RegisteredByTypeNumber) {
  std::set<std::pair<CrtList, uint16_t>> types;
  for (const CartModel& model : CartModels()) {
    // A failed insert means that two models claim the same number in one list.
    EXPECT_TRUE(types.insert({model.list, model.hardwareType}).second);
    // The lookup must return the address of the table entry itself, not of an equal copy.
    EXPECT_EQ(FindCartModel(model.hardwareType, model.list), &model);
  }
  // The set folds boards that share a number into one entry. Comparing both sets for equality then
  // catches a board without a model as well as a model without a board.
  std::set<std::pair<CrtList, uint16_t>> lists;
  for (const CrtBoardInfo& board : kCrtBoards)
    if (board.list != CrtList::kC128) lists.insert({board.list, board.hardwareType});
  EXPECT_EQ(types, lists);
  EXPECT_EQ(FindCartModel(5), nullptr);
  // The key is the pair of number and list: this number has a model, but not under the list asked
  // for.
  EXPECT_EQ(FindCartModel(CrtHardwareType(CrtBoard::kMagicDesk), CrtList::k264), nullptr);
  EXPECT_EQ(FindCartModel(CrtHardwareType(CrtBoard::kMagicCart264), CrtList::kC128), nullptr);
}

// After the type, MakeCrt takes the EXROM and GAME levels and the revision. EXROM 0 with GAME 1
// gives 8K, both at 0 give 16K, and EXROM 1 with GAME 0 gives Ultimax.
TEST(CartModels, GenericLinesFromTheHeader) {
  // The machine is a temporary that lives until the end of the full expression, so the reference
  // stays valid for the whole of RunSteps.
  RunSteps(*zqtest::MachineWith(MakeCrt(kGeneric, 0, 1, 0, Banks(1, false))),
           {{"8K", {}, CartMode::k8K, 0x10, kBasic, kKernal}});
  RunSteps(*zqtest::MachineWith(MakeCrt(kGeneric, 0, 0, 0, Banks(1, true))),
           {{"16K", {}, CartMode::k16K, 0x10, 0x80, kKernal}});
  // Ultimax hides the KERNAL too: $E000 shows ROMH, while nothing drives $A000 and it reads $FF.
  RunSteps(*zqtest::MachineWith(MakeCrt(kGeneric, 1, 0, 0, Banks(1, true, 0xE000))),
           {{"Ultimax", {}, CartMode::kUltimax, 0x10, kOpen, 0x80}});
  // A 4K Ultimax ROM at $F000 leaves $E000-$EFFF without a chip.
  auto m = zqtest::MachineWith(MakeCrt(kGeneric, 1, 0, 0, {{0, 0xF000, Rom(0x77, 0, {}, 0x1000)}}));
  EXPECT_EQ(m->Read(0xE000), kOpen);
  EXPECT_EQ(m->Read(0xF000), 0x77);
  // No packet loads at $8000, so this window is open although Ultimax mode selects the cartridge
  // there.
  EXPECT_EQ(m->Read(0x8000), kOpen);
}

TEST(CartModels, MagicDesk) {
  auto m = zqtest::MachineWith(MakeCrt(kMagicDesk, 0, 1, 0, Banks(4, false)));
  // The state reports the bank as written, while the ROM uses only the lines the image needs. With
  // four banks, 5 becomes 5 & 3 = 1, so $8000 reads $11 but the reported bank is 5.
  RunSteps(*m, {
                   {"reset: bank 0", {}, CartMode::k8K, 0x10, kBasic, kKernal, 0},
                   {"bank 2", {{0xDE00, 2}}, CartMode::k8K, 0x12, kBasic, kKernal, 2},
                   {"mirrored through $DEFF", {{0xDEFF, 3}}, CartMode::k8K, 0x13, kBasic, kKernal, 3},
                   {"IO2 is not the register", {{0xDF00, 1}}, CartMode::k8K, 0x13, kBasic, kKernal, 3},
                   {"a 4-bank board decodes 2 lines", {{0xDE00, 5}}, CartMode::k8K, 0x11, kBasic, kKernal, 5},
                   {"bit 7 switches off", {{0xDE00, 0x81}}, CartMode::kOff, kRam8, kBasic, kKernal},
                   {"on again", {{0xDE00, 0x00}}, CartMode::k8K, 0x10, kBasic, kKernal, 0},
                   {"reset clears", {{0xDE00, 0x83}, kReset}, CartMode::k8K, 0x10, kBasic, kKernal, 0},
               });
  EXPECT_EQ(m->Read(0xDE00), kOpen);  // write-only
  // The register list keeps the raw byte, so bank 2 with the off bit shows as $82.
  m->Write(0xDE00, 0x82);
  EXPECT_EQ(Registers(*m), (RegList{{"$DE00", 0x82}}));
}

TEST(CartModels, EasyFlash) {
  auto m = zqtest::MachineWith(MakeCrt(kEasyFlash, 1, 0, 0, Banks(3, true, 0xE000)));
  // In $DE02 bit 0 pulls GAME and bit 1 pulls EXROM, and bit 2 says that bit 0 counts. So $06 is
  // 8K, $05 Ultimax, $07 16K and $04 off; with bit 2 clear GAME comes from the jumper, which is
  // why $02 gives 16K. The bank register keeps its value across mode changes, as the $11 in the 8K
  // row shows.
  RunSteps(*m, {
                   {"boots in Ultimax on bank 0", {}, CartMode::kUltimax, 0x10, kOpen, 0x80, 0},
                   {"16K", {{0xDE02, 0x07}}, CartMode::k16K, 0x10, 0x80, kKernal, 0},
                   {"bank 2 for both halves", {{0xDE00, 0x02}}, CartMode::k16K, 0x12, 0x82, kKernal, 2},
                   {"address bit 1 clear selects the bank", {{0xDE01, 0x01}}, CartMode::k16K, 0x11, 0x81, kKernal, 1},
                   {"8K", {{0xDE02, 0x06}}, CartMode::k8K, 0x11, kBasic, kKernal},
                   {"LED bit changes nothing", {{0xDE02, 0x86}}, CartMode::k8K, 0x11, kBasic, kKernal},
                   {"off", {{0xDE02, 0x04}}, CartMode::kOff, kRam8, kBasic, kKernal},
                   {"Ultimax by register", {{0xDE02, 0x05}}, CartMode::kUltimax, 0x11, kOpen, 0x81},
                   {"bit 2 clear: GAME from the boot jumper", {{0xDE02, 0x02}}, CartMode::k16K, 0x11, 0x81, kKernal},
                   {"an empty bank reads as erased flash", {{0xDE00, 0x05}}, CartMode::k16K, kOpen, kOpen, kKernal, 5},
                   {"reset: Ultimax, bank 0", {kReset}, CartMode::kUltimax, 0x10, kOpen, 0x80, 0},
               });
  // Its RAM at $DF00 answers in every mode, also with the ROM off.
  for (uint8_t control : {0x04, 0x05, 0x06, 0x07}) {
    m->Write(0xDE02, control);
    // The control value also picks the cell and the byte, for example $04 at $DF04, so a byte left
    // by an earlier pass cannot satisfy a later one.
    m->Write(0xDF00 + control, control);
    EXPECT_EQ(m->Read(0xDF00 + control), control);
  }
  EXPECT_EQ(m->Read(0xDE00), kOpen);
  m->Write(0xDE00, 0x02);
  // Bit 7 appears in the reported register even though it leaves the mode at 8K.
  m->Write(0xDE02, 0x86);
  EXPECT_EQ(Registers(*m), (RegList{{"$DE00", 0x02}, {"$DE02", 0x86}}));
  // Ultimax writes to the ROM windows do not reach RAM.
  m->Write(0xDE00, 0x00);
  m->Write(0xDE02, 0x05);
  // RAM is cleared past the bus, so a $42 found there could only come from the store that follows.
  m->ram[0x9000] = 0x00;
  m->Write(0x9000, 0x42);
  EXPECT_EQ(m->ram[0x9000], 0x00);
  EXPECT_EQ(m->Read(0x9000), 0x10);
}

// In the boot mode ROMH offset $1FFC lies at $FFFC, where the CPU fetches its reset vector. The
// machine comes back with pc still at the fetched address, so pc tells which bank supplied it.
TEST(CartModels, EasyFlashBootsThroughBankZeroVectors) {
  // Reset vector $E123 at ROMH offset $1FFC of bank 0 (bank 1 has another).
  std::vector<ChipSpec> chips = {
      {0, 0x8000, Rom(0x10)},
      {0, 0xE000, Rom(0x80, 0x1FFA, {0x00, 0xE0, 0x23, 0xE1, 0x00, 0xE0})},
      {1, 0xE000, Rom(0x81, 0x1FFA, {0x00, 0xE0, 0x99, 0xE9, 0x00, 0xE0})},
  };
  auto m = zqtest::MachineWith(MakeCrt(kEasyFlash, 1, 0, 0, chips));
  EXPECT_EQ(m->cpu.pc, 0xE123);
  // The same in the 16K-per-bank packet form.
  auto m16 = zqtest::MachineWith(MakeCrt(kEasyFlash, 1, 0, 0, {{0, 0x8000, Rom(0x10, 0x3FFC, {0x56, 0xE3}, 0x4000)}}));
  // The upper 8K of the packet becomes ROMH, so packet offset $3FFC is ROMH offset $1FFC, and the
  // bytes $56 $E3, low first, give $E356.
  EXPECT_EQ(m16->cpu.pc, 0xE356);
}

TEST(CartModels, Hucky64PowersUpOnTheLastCrtBank) {
  auto m = zqtest::MachineWith(MakeCrt(k64K, 0, 1, 1, Banks(8, false)));
  // Revision 1 inverts the register within the bank lines. With eight banks the CRT bank is ~value
  // & 7, so 0 gives 7, 1 gives 6 and 7 gives 0. The reported bank is the register value, not the
  // CRT bank.
  RunSteps(*m, {
                   {"reset: register 0 shows CRT bank 7", {}, CartMode::k8K, 0x17, kBasic, kKernal, 0},
                   {"value 1 shows CRT bank 6", {{0xDE00, 1}}, CartMode::k8K, 0x16, kBasic, kKernal, 1},
                   {"value 7 shows CRT bank 0", {{0xDE80, 7}}, CartMode::k8K, 0x10, kBasic, kKernal, 7},
                   {"bit 3: off", {{0xDE00, 0x08}}, CartMode::kOff, kRam8, kBasic, kKernal},
                   {"and stays off", {{0xDE00, 0x00}}, CartMode::kOff, kRam8, kBasic, kKernal},
                   {"until a hardware reset", {kReset}, CartMode::k8K, 0x17, kBasic, kKernal, 0},
               });
  // The comma operator makes the write happen before the state is taken.
  EXPECT_TRUE((m->Write(0xDE00, 0x08), MachineCartState(*m).locked));
  // Four banks: the inversion is masked to two lines.
  RunSteps(*zqtest::MachineWith(MakeCrt(k64K, 0, 1, 1, Banks(4, false))),
           {{"4 banks: reset shows CRT bank 3", {}, CartMode::k8K, 0x13, kBasic, kKernal},
            {"value 3 shows CRT bank 0", {{0xDE00, 3}}, CartMode::k8K, 0x10, kBasic, kKernal}});
  // Revision 0 does not invert.
  RunSteps(*zqtest::MachineWith(MakeCrt(k64K, 0, 1, 0, Banks(8, false))),
           {{"revision 0: bank 0", {}, CartMode::k8K, 0x10, kBasic, kKernal},
            {"value 5: bank 5", {{0xDE00, 5}}, CartMode::k8K, 0x15, kBasic, kKernal}});
}

TEST(CartModels, Zq1) {
  auto m = zqtest::MachineWith(MakeCrt(kZq1, 0, 0, 1, Banks(4, true)));
  // Bits 0 and 1 of the register select the bank and bits 6 and 7 the mode: $00 is 16K, $40 8K,
  // $80 Ultimax and $C0 off. Bit 4 enables SRAM writes, bit 5 SRAM reads, and bit 3 locks the
  // register.
  RunSteps(*m, {
                   {"reset: 16K bank 0", {}, CartMode::k16K, 0x10, 0x80, kKernal, 0},
                   {"bank 2", {{0xDE00, 0x02}}, CartMode::k16K, 0x12, 0x82, kKernal, 2},
                   {"8K", {{0xDE00, 0x41}}, CartMode::k8K, 0x11, kBasic, kKernal, 1},
                   {"Ultimax: ROMH at $E000", {{0xDE00, 0x81}}, CartMode::kUltimax, 0x11, kOpen, 0x81},
                   {"off", {{0xDE00, 0xC1}}, CartMode::kOff, kRam8, kBasic, kKernal},
                   {"only $DE00 is decoded", {{0xDE01, 0x03}}, CartMode::kOff, kRam8, kBasic, kKernal},
               });
  // SRAM: written through $4000-$7FFF (and RAM there too), then read.
  m->Write(0xDE00, 0x11);  // 16K, SRAM writable, bank 1
  // The SRAM offset counts from $4000 for these writes and from $8000 for reads: $6001 is offset
  // $2001 and comes back at $A001.
  m->Write(0x4000, 0xAB);
  m->Write(0x6001, 0xCD);
  m->Write(0x8002, 0xEF);  // ROM window writes reach the SRAM too
  EXPECT_EQ(m->Read(0x4000), 0xAB);
  EXPECT_EQ(m->Read(0x8000), 0x11);  // still ROM
  m->Write(0xDE00, 0x21);  // SRAM read, bank 1
  EXPECT_EQ(m->Read(0x8000), 0xAB);
  EXPECT_EQ(m->Read(0xA001), 0xCD);
  EXPECT_EQ(m->Read(0x8002), 0xEF);
  EXPECT_TRUE(MachineCartState(*m).sramRead);
  EXPECT_EQ(Registers(*m), (RegList{{"$DE00", 0x21}}));
  m->Write(0xDE00, 0x23);  // bank 3: the 32K SRAM repeats every two banks
  EXPECT_EQ(m->Read(0x8000), 0xAB);
  // Bank 2 falls on the other half of the SRAM (2 & 1 = 0), which has not been written yet.
  m->Write(0xDE00, 0x22);
  EXPECT_EQ(m->Read(0x8000), 0x00);
  // $D1 is $C0 for off plus the write enable $10 and bank 1, so it is the mode that stops the
  // store and not a cleared enable bit.
  m->Write(0xDE00, 0xD1);  // off: writes do not reach the SRAM
  m->Write(0x4000, 0x99);
  m->Write(0xDE00, 0x21);
  EXPECT_EQ(m->Read(0x8000), 0xAB);
  // $0A selects bank 2 and locks in a single write; were the register still open, the $00 after it
  // would go back to bank 0.
  RunSteps(*m, {
                   {"bit 3 locks the register", {{0xDE00, 0x0A}, {0xDE00, 0x00}}, CartMode::k16K, 0x12, 0x82, kKernal, 2},
                   {"until reset", {kReset}, CartMode::k16K, 0x10, 0x80, kKernal, 0},
               });
}

TEST(CartModels, Zq15AndZq2) {
  for (uint16_t type : {kZq15, kZq2}) {
    SCOPED_TRACE(type);
    auto m = zqtest::MachineWith(MakeCrt(type, 0, 0, 1, Banks(20, true)));
    // Bank and control have separate registers here, so changing the mode leaves the bank alone.
    // Bank 19 is $13, which gives the telltales $10+$13 = $23 and $80+$13 = $93.
    RunSteps(*m, {
                     {"reset: 16K bank 0", {}, CartMode::k16K, 0x10, 0x80, kKernal, 0},
                     {"bank 19", {{0xDE02, 0x13}}, CartMode::k16K, 0x23, 0x93, kKernal, 19},
                     {"8K", {{0xDE03, 0x40}}, CartMode::k8K, 0x23, kBasic, kKernal, 19},
                     {"Ultimax", {{0xDE03, 0x80}}, CartMode::kUltimax, 0x23, kOpen, 0x93},
                 });
    // The registers read back on one of the two types only; on the other they are write-only.
    EXPECT_EQ(m->Read(0xDE02), type == kZq2 ? 0x13 : kOpen);
    EXPECT_EQ(m->Read(0xDE03), type == kZq2 ? 0x80 : kOpen);
    // Each bank has its own 16K of SRAM.
    m->Write(0xDE03, 0x10);
    m->Write(0xDE02, 0x03);
    m->Write(0x4000, 0x33);
    // Banks 3 and 17 are both odd, so if the SRAM repeated every two banks the $44 would land on
    // top of the $33.
    m->Write(0xDE02, 0x11);
    m->Write(0x4000, 0x44);
    m->Write(0x7FFF, 0x45);
    m->Write(0xDE03, 0x20);
    EXPECT_EQ(m->Read(0x8000), 0x44);
    EXPECT_EQ(m->Read(0xBFFF), 0x45);
    m->Write(0xDE02, 0x03);
    EXPECT_EQ(m->Read(0x8000), 0x33);
    m->Write(0xDE03, 0x0C);  // lock, with the machine flag
    // The lock makes this write void, so the bank stays at 3. After it $DE02 reads open on both
    // types.
    m->Write(0xDE02, 0x00);
    EXPECT_EQ(MachineCartState(*m).bank, 3u);
    EXPECT_TRUE(MachineCartState(*m).locked);
    EXPECT_EQ(Registers(*m), (RegList{{"$DE02", 0x03}, {"$DE03", 0x0C}}));
    EXPECT_EQ(m->Read(0xDE02), kOpen);
  }
}

TEST(CartModels, RefusedFiles) {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine();
  // A null machine must end the test here, since it is dereferenced below.
  ASSERT_TRUE(m);
  struct Bad {
    const char* what;
    std::vector<uint8_t> crt;
    int rc;
  };
  // The bad values sit just past a limit: bank 8 needs a fourth bank line, and $A000+$4000 ends at
  // $E000 instead of $C000. The 95 zero bytes lack a CRT signature too, so -2 shows that the
  // length is checked first.
  const std::vector<Bad> cases = {
      {"no model for type 5", MakeCrt(5, 0, 1, 0, Banks(1, false)), kCartNoModel},
      {"Magic Desk with a ROMH packet", MakeCrt(kMagicDesk, 0, 1, 0, Banks(1, true)), kCartBadChip},
      {"Hucky bank 8", MakeCrt(k64K, 0, 1, 1, Banks(9, false)), kCartBadChip},
      {"EasyFlash bank 64", MakeCrt(kEasyFlash, 1, 0, 0, {{64, 0x8000, Rom(0)}}), kCartBadChip},
      {"load address $4000", MakeCrt(kGeneric, 0, 1, 0, {{0, 0x4000, Rom(0)}}), kCartBadChip},
      {"packet past the 16K window", MakeCrt(kGeneric, 0, 0, 0, {{0, 0xA000, Rom(0, 0, {}, 0x4000)}}), kCartBadChip},
      {"not a CRT", std::vector<uint8_t>(100, 0), -1},
      {"too short", std::vector<uint8_t>(95, 0), -2},
  };
  for (const Bad& bad : cases) {
    // All cases share one machine, so a refusal that left part of a cartridge attached would show
    // in the model name.
    EXPECT_EQ(MachineAttachCrt(*m, bad.crt), bad.rc) << bad.what;
    EXPECT_EQ(MachineCartState(*m).model, "none") << bad.what;
  }
}

}  // namespace
}  // namespace zq::machine
