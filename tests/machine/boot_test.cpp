// Booting cartridges through the synthetic ROM: the CBM80 autostart and the
// KERNAL initialisation, an Ultimax boot on EasyFlash, the BASIC start
// sequence, and the events that end a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/c128/c128_rom.h"
#include "machine/264/264_rom.h"
#include "machine/c64/c64_rom.h"
#include "machine/screen.h"
#include "machine_fixtures.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

using zqtest::MakeCrt;
using zqtest::Program;
using zqtest::Rom;

constexpr uint64_t kBootCycles = 3'000'000;  // reset, RAMTAS and CINT take about 2.2M

std::string Line(const std::string& text) { return text + std::string(40 - text.size(), ' '); }

std::vector<std::string> Screen(std::initializer_list<std::pair<int, std::string>> lines) {
  std::vector<std::string> screen(25, Line(""));
  for (const auto& [row, text] : lines) screen[row] = Line(text);
  return screen;
}

uint16_t Word(const Machine& m, uint16_t a) { return Le16(m.ram, a); }

std::unique_ptr<Machine> Cbm80Cart() {
  const auto rom = Program("boot_cbm80");
  EXPECT_EQ(rom.size(), 0x2000u);
  return zqtest::MachineWith(MakeCrt(0, 0, 1, 0, {{0, 0x8000, rom}}));
}

void RunCycles(Machine& m, uint64_t cycles) {
  MachineEvent event;
  ASSERT_EQ(MachineRun(m, cycles, event), EventKind::kCycles) << MachineEventText(event);
}

TEST(Boot, Cbm80CartridgeRunsTheKernalInitialisation) {
  auto m = Cbm80Cart();
  EXPECT_EQ(m->cpu.pc, kKernalReset);
  RunCycles(*m, kBootCycles);
  EXPECT_EQ(ScreenText(*m), Screen({{1, "ZQ TEST CARTRIDGE"}, {3, "  PRESS A KEY"}}));
  const ScreenColours colours = ScreenColoursOf(*m);
  EXPECT_EQ(colours.border, 14);
  EXPECT_EQ(colours.background, 6);
  for (int cell = 0; cell < kScreenCells; ++cell) {
    EXPECT_EQ(colours.cells[cell], cell >= 40 && cell < 57 ? 1 : 14) << cell;
  }
  // What IOINIT, RAMTAS, RESTOR and CINT leave behind.
  EXPECT_EQ(m->Read(0x0001), 0x37);
  EXPECT_EQ(Word(*m, 0x0283), 0x8000);  // RAMTAS stops at ROML
  EXPECT_EQ(m->ram[0x0282], 0x08);
  EXPECT_EQ(m->ram[0x0288], 0x04);
  EXPECT_EQ(Word(*m, 0x00B2), 0x033C);
  // RAMTAS clears pages 0, 2 and 3 (these bytes power up as $FF) and
  // keeps RAM from $0400 up.
  for (uint16_t a : {0x0040, 0x0240, 0x0340}) EXPECT_EQ(m->ram[a], 0x00) << std::hex << a;
  for (uint16_t a : {0x0840, 0x7FFF}) EXPECT_EQ(m->ram[a], 0xFF) << std::hex << a;
  EXPECT_EQ(m->ram[0x02A6], 1);  // PAL
  EXPECT_EQ(m->ram[0x0286], 0x0E);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Word(*m, 0x0314 + 2 * i), zqtest::kRestorVectors[i]) << i;
  // CINT: screen output, keyboard input, the keyboard's buffer size,
  // decode routine and table, no key, the repeat delays, the cursor home
  // with its line pointers.
  EXPECT_EQ(m->ram[0x9A], 3);
  EXPECT_EQ(m->ram[0x99], 0);
  EXPECT_EQ(m->ram[0x0289], 10);
  EXPECT_EQ(Word(*m, 0x028F), 0xEB48);
  EXPECT_EQ(Word(*m, 0xF5), 0x0000);  // no key since: no scan set a table (RAMTAS's 0)
  EXPECT_EQ(m->ram[0xC5], 0x40);
  EXPECT_EQ(m->ram[0xCB], 0x40);
  EXPECT_EQ(m->ram[0xC6], 0);
  EXPECT_EQ(m->ram[0x028C], 10);  // CINT's first delay (a new key starts 16)
  EXPECT_EQ(m->ram[0x028B], 4);
  EXPECT_EQ(m->ram[0xD3], 0);
  EXPECT_EQ(m->ram[0xD6], 0);
  EXPECT_EQ(Word(*m, 0xD1), 0x0400);
  EXPECT_EQ(Word(*m, 0xF3), 0xD800);
  EXPECT_EQ(m->Read(0xD011) & 0x7F, 0x1B);
  EXPECT_EQ(m->Read(0xD016), 0xC8);
  EXPECT_EQ(m->Read(0xD018), 0x15);
  EXPECT_EQ(m->Read(0xD01A), 0xF0);
  EXPECT_EQ(m->c64->vic.compare, 0x137);
  EXPECT_EQ(m->c64->cia1.latchA, 16421);
  EXPECT_EQ(m->c64->cia1.icrMask, 0x01);
  EXPECT_EQ(m->c64->sid[0x18], 0);
  EXPECT_EQ(ScreenLayout(*m).charset, Charset::kUpperGraphics);
  // The KERNAL IRQ runs at 60 Hz: ten periods of 16422 cycles, ten ticks.
  const uint8_t jiffy = m->ram[0xA2];
  RunCycles(*m, 10 * 16422);
  EXPECT_NEAR(static_cast<uint8_t>(m->ram[0xA2] - jiffy), 10, 1);
}

TEST(Boot, Cbm80CartridgeShowsTheKeyPressed) {
  struct KeyCase {
    const char* key;
    const char* shown;
    int number;
  };
  const KeyCase keys[] = {{"A", "KEY 0A", 0x0A}, {"return", "KEY 01", 0x01}, {"SPACE", "KEY 3C", 0x3C},
                          {"STOP", "KEY 3F", 0x3F}};
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(k.key);
    auto m = Cbm80Cart();
    RunCycles(*m, kBootCycles);
    ASSERT_EQ(MachinePressKey(*m, k.key, 50'000), 0);
    RunCycles(*m, 100'000);
    EXPECT_TRUE(m->held.empty());  // released after its time
    EXPECT_EQ(ScreenText(*m), Screen({{1, "ZQ TEST CARTRIDGE"}, {3, "  PRESS A KEY"}, {5, k.shown}}));
    EXPECT_EQ(m->ram[0x02], k.number);
    EXPECT_EQ(ScreenColoursOf(*m).border, k.number & 0x0F);
  }
}

TEST(Boot, EasyFlashUltimaxBoot) {
  const auto image = Program("boot_ultimax");
  ASSERT_EQ(image.size(), 0x6000u);
  const std::vector<uint8_t> roml0(image.begin(), image.begin() + 0x2000);
  const std::vector<uint8_t> romh0(image.begin() + 0x2000, image.begin() + 0x4000);
  const std::vector<uint8_t> roml1(image.begin() + 0x4000, image.end());
  auto m = zqtest::MachineWith(MakeCrt(32, 1, 0, 0, {{0, 0x8000, roml0}, {0, 0xE000, romh0}, {1, 0x8000, roml1}}));
  EXPECT_EQ(MachineCartState(*m).mode, CartMode::kUltimax);
  EXPECT_EQ(m->cpu.pc, 0xE000);  // bank 0's own reset vector
  RunCycles(*m, kBootCycles);
  EXPECT_EQ(MachineCartState(*m).mode, CartMode::k16K);
  EXPECT_EQ(ScreenLayout(*m).charset, Charset::kLowerUpper);
  EXPECT_EQ(ScreenText(*m), Screen({{1, "Hello from EasyFlash"}, {3, "Press a key"}}));
  const auto codes = ScreenCodes(*m);
  EXPECT_EQ(codes[40], 0x48);  // 'H' in the lower/upper set
  EXPECT_EQ(codes[41], 0x05);  // 'e'
  EXPECT_EQ(Word(*m, 0x0283), 0x8000);
  ASSERT_EQ(MachinePressKey(*m, "a", 50'000), 0);
  RunCycles(*m, 100'000);
  EXPECT_EQ(ScreenText(*m),
            Screen({{1, "Hello from EasyFlash"}, {3, "Press a key"}, {5, "Key 0a"}, {6, "Bank 1: 5a"}}));
  EXPECT_EQ(MachineCartState(*m).bank, 0u);  // the routine in $DF00 switched back
}

TEST(Boot, NoCartridgeEndsAtTheBasicColdStart) {
  ZQ_STAND_IN_ONLY();  // the stand-in has no BASIC interpreter to start
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine();
  ASSERT_TRUE(m);
  MachineEvent event;
  ASSERT_EQ(MachineRun(*m, 5'000'000, event), EventKind::kHandOver);
  EXPECT_EQ(MachineEventText(event), "BASIC cold start at $E394");
  EXPECT_EQ(event.address, 0xE394);
  EXPECT_EQ(Word(*m, 0x0283), 0xA000);  // RAMTAS stops at BASIC
  EXPECT_EQ(ScreenText(*m), Screen({}));
  EXPECT_FALSE(m->cpu.p & kFlagI);
  EXPECT_EQ(m->cpu.sp, 0xFF);
  // Resuming runs into the same unmodelled address again.
  ASSERT_EQ(MachineRun(*m, 1000, event), EventKind::kHandOver);
  EXPECT_EQ(event.address, 0xE394);
}

// The computer's own BASIC comes up with its banner: the bytes free are
// MEMSIZ - TXTTAB, $A000 - $0801 = 38911.
TEST(Boot, NoCartridgeComesUpWithBasicsBanner) {
  ZQ_REAL_ROMS_ONLY();
  auto m = zqtest::NewMachine();
  EXPECT_EQ(MachineEventText(zqtest::RunToReady(*m)), "BASIC READY at $A474");
  EXPECT_EQ(Word(*m, 0x0283), 0xA000);  // RAMTAS stops at BASIC
  EXPECT_EQ(Word(*m, 0x2B), 0x0801);
  RunCycles(*m, 100'000);
  const std::vector<std::string> rows = ScreenText(*m);
  EXPECT_EQ(rows[1], Line("    **** COMMODORE 64 BASIC V2 ****"));
  EXPECT_EQ(rows[3].rfind(" 64K RAM SYSTEM ", 0), 0u) << rows[3];
  EXPECT_NE(rows[3].find(" 38911 BASIC BYTES FREE"), std::string::npos) << rows[3];
  EXPECT_EQ(rows[5], Line("READY."));
}

TEST(Boot, BasicStartSequence) {
  const auto rom = Program("basic_start");
  auto m = zqtest::MachineWith(MakeCrt(0, 0, 1, 0, {{0, 0x8000, rom}}));
  MachineEvent event;
  ASSERT_EQ(MachineRun(*m, kBootCycles, event), EventKind::kHandOver);
  EXPECT_EQ(MachineEventText(event), "BASIC run program at $A7AE");
  EXPECT_EQ(Word(*m, 0x2B), 0x0801);  // TXTTAB
  EXPECT_EQ(m->ram[0x0800], 0x00);
  EXPECT_EQ(Word(*m, 0x0801), 0x080B);  // relinked
  EXPECT_EQ(Word(*m, 0x080B), 0x0811);
  EXPECT_EQ(Word(*m, 0x0811), 0x0000);
  EXPECT_EQ(Word(*m, 0x7A), 0x0800);    // TXTPTR = TXTTAB - 1
  EXPECT_EQ(Word(*m, 0x2D), 0x0813);    // VARTAB as the loader set it
  EXPECT_EQ(Word(*m, 0x2F), 0x0813);    // ARYTAB and STREND cleared to it
  EXPECT_EQ(Word(*m, 0x31), 0x0813);
  EXPECT_EQ(Word(*m, 0x37), 0x8000);    // MEMSIZ from RAMTAS
  EXPECT_EQ(Word(*m, 0x33), 0x8000);    // FRETOP
  EXPECT_EQ(m->cpu.sp, 0xFA);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Word(*m, 0x0300 + 2 * i), zqtest::kBasicVectors[i]) << i;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Word(*m, 0x0314 + 2 * i), zqtest::kRestorVectors[i]) << i;
  EXPECT_EQ(m->ram[0x0310], 0x4C);  // USR: JMP
  EXPECT_EQ(m->ram[0x16], 0x19);
  EXPECT_EQ(Word(*m, 0x41), 0x0800);
}

// A CBM80 cartridge whose code at $8009 is `code`.
std::vector<uint8_t> Cbm80(const std::vector<uint8_t>& code) {
  std::vector<uint8_t> head = {0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30};
  head.insert(head.end(), code.begin(), code.end());
  return MakeCrt(0, 0, 1, 0, {{0, 0x8000, Rom(0xEA, 0, head)}});
}

TEST(Events, WhereARunStops) {
  struct EventCase {
    const char* what;
    std::vector<uint8_t> code;
    EventKind kind;
    const char* text;
    bool standIn = false;  // a routine the stand-in does not model (the real ROM runs it)
  };
  const std::vector<EventCase> cases = {
      {"KERNAL reset", {0x4C, 0xE2, 0xFC}, EventKind::kHandOver, "KERNAL reset at $FCE2"},
      {"reset through the vector", {0x6C, 0xFC, 0xFF}, EventKind::kHandOver, "KERNAL reset at $FCE2"},
      {"BRK through the KERNAL", {0x58, 0x00}, EventKind::kHandOver, "KERNAL warm start (BRK) at $FE66"},
      {"a jump-table routine", {0x20, 0xDB, 0xFF}, EventKind::kUnmodelledRom,
       "unmodelled ROM routine KERNAL SETTIM at $FFDB", true},
      {"a vectored one", {0x20, 0xD2, 0xFF}, EventKind::kUnmodelledRom,
       "unmodelled ROM routine KERNAL CHROUT (vector $0326) at $F1CA", true},
      {"a file call without a service", {0x20, 0xC0, 0xFF}, EventKind::kUnmodelledRom,
       "unmodelled ROM routine KERNAL OPEN (vector $031A) at $F34A", true},
      {"BASIC without its start", {0x4C, 0x74, 0xA4}, EventKind::kBadBasicState, nullptr},
      {"any other ROM address", {0x4C, 0x00, 0xE4}, EventKind::kUnmodelledRom, "unmodelled ROM address $E400", true},
      {"an undocumented opcode", {0xEA, 0x02}, EventKind::kUndocumented, "undocumented opcode $02 at $800A"},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.standIn && zqtest::TestsOnRealRoms()) continue;
    auto m = zqtest::MachineWith(Cbm80(c.code));
    // BRK and the vectored entries go through $0314-$0333, which only
    // RESTOR sets.
    for (int i = 0; i < 16; ++i) PutLe16(m->ram, 0x0314 + 2 * i, zqtest::kRestorVectors[i]);
    MachineEvent event;
    ASSERT_EQ(MachineRun(*m, 100'000, event), c.kind) << MachineEventText(event);
    if (c.text) {
      EXPECT_EQ(MachineEventText(event), c.text);
    }
    EXPECT_EQ(m->cpu.pc, event.address);
  }
}

TEST(Boot, RestoreGoesToTheCartridgeWarmStart) {
  // Cold start $8009: JSR RESTOR, CLI, loop. Warm start $8010: $77 -> $02, loop.
  const std::vector<uint8_t> code = {0x09, 0x80, 0x10, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30,
                                     0x20, 0x8A, 0xFF, 0x58, 0x4C, 0x0D, 0x80,
                                     0xA9, 0x77, 0x85, 0x02, 0x4C, 0x14, 0x80};
  auto m = zqtest::MachineWith(MakeCrt(0, 0, 1, 0, {{0, 0x8000, Rom(0xEA, 0, code)}}));
  RunCycles(*m, 10'000);
  EXPECT_EQ(m->cpu.pc, 0x800D);
  m->ram[0x02] = 0;
  ASSERT_EQ(MachinePressKey(*m, "RESTORE", 1000), 0);
  RunCycles(*m, 2000);
  EXPECT_EQ(m->ram[0x02], 0x77);
  EXPECT_EQ(m->cpu.pc, 0x8014);
}

TEST(Events, RomPointTableIsOrderedAndTheBytesAreUnmodelled) {
  for (const RomPoint& p : RomPoints()) {
    ASSERT_TRUE(p.address >= kBasicStart && (p.address < 0xC000 || p.address >= kKernalStart));
    const size_t offset = p.address >= kKernalStart ? p.address - kKernalStart + kRomHalfSize : p.address - kBasicStart;
    // Only the KERNAL reset and the interpreter loop are real code; every
    // other named point is fill, which is what a run stops at (or a
    // service serves).
    EXPECT_EQ(SyntheticRom()[offset] == kRomFill, !IsCodeHandOver(p.address)) << p.name;
    EXPECT_EQ(RomByte(p.address), SyntheticRom()[offset]);
  }
}

// The jump table's entries no ROM models are fill on all three computers,
// so that a call stops there with its name.
TEST(Events, TheSharedJumpTableEntriesAreUnmodelledOnEveryComputer) {
  for (const RomPoint& p : KernalJumpTablePoints()) {
    EXPECT_EQ(RomByte(p.address), kRomFill) << p.name;
    EXPECT_EQ(Rom128Byte(p.address), kRomFill) << p.name;
    EXPECT_EQ(RomByte264(p.address), kRomFill) << p.name;
    EXPECT_EQ(FindRomPoint(p.address), &p);
    EXPECT_EQ(FindRomPoint128(p.address), &p);
    EXPECT_EQ(Find264RomPoint(p.address), &p);
  }
}

TEST(Events, BreakpointsAndResumingAfterAHandOver) {
  // Magic Desk: bank 0 selects bank 1 and jumps to the KERNAL reset; bank 1
  // has its own CBM80 header whose code stores $42 in $02.
  const std::vector<uint8_t> bank0 = {0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30,
                                      0xA9, 0x01, 0x8D, 0x00, 0xDE};  // LDA #1, STA $DE00
  std::vector<uint8_t> bank1 = {0x20, 0x80, 0x20, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30,
                                0xEA, 0xEA, 0xEA, 0xEA, 0xEA,        // up to $800D
                                0x4C, 0xE2, 0xFC};                   // $800E: JMP $FCE2
  bank1.resize(0x20, 0xEA);
  const std::vector<uint8_t> tail = {0xA9, 0x42, 0x85, 0x02, 0x4C, 0x24, 0x80};  // $8020
  bank1.insert(bank1.end(), tail.begin(), tail.end());
  auto m = zqtest::MachineWith(MakeCrt(19, 0, 1, 0, {{0, 0x8000, Rom(0xEA, 0, bank0)}, {1, 0x8000, Rom(0xEA, 0, bank1)}}));
  MachineSetBreakpoint(*m, 0x800E, true);
  MachineEvent event;
  ASSERT_EQ(MachineRun(*m, 10'000, event), EventKind::kBreakpoint);
  EXPECT_EQ(MachineEventText(event), "breakpoint at $800E");
  EXPECT_EQ(MachineCartState(*m).bank, 1u);
  ASSERT_EQ(MachineRun(*m, 10'000, event), EventKind::kHandOver);  // resumes past the breakpoint
  EXPECT_EQ(MachineEventText(event), "KERNAL reset at $FCE2");
  MachineSetBreakpoint(*m, 0x800E, false);
  RunCycles(*m, 10'000);  // the KERNAL reset finds bank 1's header
  EXPECT_EQ(m->ram[0x02], 0x42);
  EXPECT_EQ(m->cpu.pc, 0x8024);
  EXPECT_EQ(MachineCartState(*m).bank, 1u);  // a KERNAL reset keeps the registers
  MachineReset(*m);
  EXPECT_EQ(MachineCartState(*m).bank, 0u);  // the hardware reset does not
}

}  // namespace
}  // namespace zq::machine
