// The 264 menus on the machine: F-ROM 264 (in the internal function ROM
// slot and in cartridge slot 1) and MagicDesk 264, built with zq-builder
// --c16: the page as the loaders draw it from the menu block in the 264's
// colours, the keys and the page turns, and the hand-over of every kind of
// entry the two types take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "machine/machine.h"
#include "machine/264/264.h"
#include "machine/screen.h"
#include "machine_fixtures.h"
#include "menu_fixture.h"
#include "support/test_support.h"

namespace zq::machine {
namespace {

using zqtest::ScreenModel;

// TED colour bytes set by the menu description, so that every expected
// colour is one of its values (colBack1 keeps the 264's default $DB).
constexpr const char* kColourLine =
    "=colKeyA=$32:colKeyP=$46:colPageA=$5D:colPageP=$2C:colStat=$15:colEntry=$61:colHelp=$7F"
    ":colBorder=$6B:colBack=$71:colBack2=$24:colBack3=$37\n";
constexpr uint8_t kKyA = 0x32, kKyP = 0x46, kPgA = 0x5D, kPgP = 0x2C, kSta = 0x15, kEtr = 0x61, kHlp = 0x7F;
// The colour codes of the text line as 264_menu.inc maps them: the hue at
// luminance 4, white $71, black $00.
constexpr uint8_t kRed = 0x42, kWhite = 0x71, kBlack = 0x00, kDarkBlue = 0x4E;

struct Type264 {
  const char* option;
  const char* title;  // the page header's short name and version as the page shows them
  Slot264 slot;
  const char* name;
};
void PrintTo(const Type264& type, std::ostream* os) { *os << type.name; }
const Type264 kTypes[] = {
    {"--F-ROM", "FU-ROM v1.16", Slot264::kFunction, "FRomInFunctionSlot"},
    {"--F-ROM", "FU-ROM v1.16", Slot264::kCartridge1, "FRomInCartridge1"},
    {"-8", "MD-264 v1.16", Slot264::kCartridge1, "MagicDesk264"},
};

// 10 PRINT"HI" / 20 END at $1001.
std::vector<uint8_t> HelloBasic() {
  return {0x01, 0x10, 0x0B, 0x10, 10, 0, 0x99, 0x22, 0x48, 0x49, 0x22, 0, 0x11, 0x10, 20, 0, 0x80, 0, 0, 0};
}
// INC $3010, RTS at $3000 (files of fewer than 16 bytes are refused).
std::vector<uint8_t> SysCode() { return zqtest::Prg(0x3000, {0xEE, 0x10, 0x30, 0x60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }
// `size` bytes of a pattern of `seed` at `load`: neighbours differ, or
// with `pairs` every byte comes twice (so that neither kind is found in
// the other).
std::vector<uint8_t> Pattern(uint16_t load, size_t size, uint8_t seed, bool pairs = false) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(pairs ? seed + i / 2 : seed + i * 7 + (i >> 8));
  return zqtest::Prg(load, bytes);
}
std::vector<uint8_t> Body(const std::vector<uint8_t>& prg) { return {prg.begin() + 2, prg.end()}; }


// A page of 38 entries with help lines: the text line with colour codes,
// Gamma with two help lines, Beta whose name is cut to 17 characters, and
// E03 to E37; the file browser on F1.
std::string LongMenu() {
  std::string csv = kColourLine;
  csv += "!Text {red}red {rvson}rev{rvsoff} {white}w{black}k{dblue}b\n";
  csv += "{G}Gamma;BIN;c.prg;SYS $3000\n?first help line\n?second help line\n";
  csv += "{B}Beta has a long name;BIN;c.prg;SYS $3000\n";
  csv += "F1;---;-\n";
  for (int i = 3; i <= 37; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "E%02d;BIN;c.prg;SYS $3000\n", i);
    csv += row;
  }
  return csv;
}

zqtest::BuiltMenu Build(const zqtest::TempDir& dir, const Type264& type, const std::string& csv,
                        const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  return zqtest::BuildMenu(dir, {"--c16", type.option}, csv, files);
}

void Type(Machine& m, const char* keys) {
  ASSERT_EQ(MachineTypeKeys(m, keys), 0);
  const MachineEvent event = zqtest::RunToNextWait(m, 3'000'000);
  ASSERT_EQ(event.kind, EventKind::kBreakpoint) << MachineEventText(event);
}

std::string Row(const Machine& m, int row) { return ScreenText(m)[row]; }

class Menu264 : public testing::TestWithParam<Type264> {};

TEST_P(Menu264, DrawsThePageInTheTedsColours) {
  const Type264& type = GetParam();
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = Build(dir, type, LongMenu(), {{"c.prg", SysCode()}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = zqtest::BootMenu(menu.crt, type.slot);

  // 38 entries, pages of 36 (there are help lines): entries 0-17 in the
  // left column on rows 2-19, 18-35 in the right one.
  ScreenModel want(kEtr);
  want.Put(0, 0, type.title, kSta);
  want.Put(0, 36, "<", kKyP);  // first page: "<" in colour-table entry 2
  want.Put(0, 37, "1", kPgA);
  want.Put(0, 38, "2", kPgP);
  want.Put(0, 39, ">", kKyA);
  want.Put(2, 0, "Text ", kEtr);
  want.Put(2, 5, "red ", kRed);
  want.Put(2, 9, "rev", kRed, true);
  want.Put(2, 12, " ", kRed);
  want.Put(2, 13, "w", kWhite);
  want.Put(2, 14, "k", kBlack);
  want.Put(2, 15, "b", kDarkBlue);
  want.Put(3, 0, "G ", kKyA);
  want.Put(3, 2, "Gamma", kEtr);
  want.Put(4, 0, "B ", kKyA);
  want.Put(4, 2, "Beta has a long n", kEtr);
  const std::string keys = "ACDEFHIJKLMNOPQRSTUVWXYZ0123456789";  // the free keys without B and G
  zqtest::PutNumberedEntries(want, 3, keys, kKyA, kEtr);
  want.Reverse(3, 0, 19);  // Gamma, the first entry that can be started
  want.ClearRows(21, 3, kHlp);
  want.Put(21, 0, "first help line", kHlp);
  want.Put(22, 0, "second help line", kHlp);
  want.Put(24, 0, "RETURN START  F5/F7 PAGE  F1 FILES", kSta);
  zqtest::ExpectScreen(*m, want);
  // The border and the four backgrounds from the page header.
  const ScreenColours colours = ScreenColoursOf(*m);
  EXPECT_EQ(colours.border, 0x6B);
  EXPECT_EQ(colours.background, 0x71);
  EXPECT_EQ(m->t264->ted.reg[0x16], 0xDB);
  EXPECT_EQ(m->t264->ted.reg[0x17], 0x24);
  EXPECT_EQ(m->t264->ted.reg[0x18], 0x37);
  // The menu runs from its own low ROM with the KERNAL, CURBNK saying so.
  const uint8_t own = static_cast<uint8_t>(type.slot);
  EXPECT_EQ(m->t264->io.romSelect, own);
  EXPECT_EQ(m->ram[0xFB], own);

  // F1 starts the file browser: RUN, its bytes at $1001.
  MachineSetBreakpoint(*m, zqtest::kGetin, false);
  ASSERT_EQ(MachineTypeKeys(*m, "F1"), 0);
  MachineEvent event;
  MachineRun(*m, 6'000'000, event);
  EXPECT_EQ(MachineEventText(event), "BASIC run program at $8BDC");
  const std::vector<uint8_t> browser =
      Body(zqtest::ReadFile(zqtest::SourceDir() + "/image/assets/browsers/browser_264.prg"));
  EXPECT_EQ(zqtest::RamAt(*m, 0x1001, browser.size()), browser);
  EXPECT_EQ(zqtest::RamWord(*m, 0x2D), 0x1001 + browser.size());
}

TEST_P(Menu264, CursorKeysAndPageTurns) {
  const Type264& type = GetParam();
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = Build(dir, type, LongMenu(), {{"c.prg", SysCode()}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = zqtest::BootMenu(menu.crt, type.slot);
  const auto slot = [](int row, int column) { return row * 40 + column; };
  struct Step {
    const char* keys;
    int row, column;
    const char* help;  // row 21
  };
  const Step steps[] = {
      {"DOWN", 4, 0, ""},                 // Beta, without help lines
      {"UP,UP", 3, 0, "first help line"},  // the text line above is never highlighted
      {"RIGHT", 3, 20, ""},               // E19, the same row of the other column
      {"DOWN,LEFT", 4, 0, ""},            // Beta
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    Type(*m, s.keys);
    EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{slot(s.row, s.column)});
    EXPECT_EQ(Row(*m, 21), (s.help + std::string(40, ' ')).substr(0, 40));
  }
  // F7 (SHIFT and HELP on the 264) turns to page 2 of 2: E36 and E37 with
  // the first free keys of their page.
  Type(*m, "F7");
  ScreenModel want(kEtr);
  want.Put(0, 0, type.title, kSta);
  want.Put(0, 36, "<", kKyA);  // a page before this one
  want.Put(0, 37, "1", kPgP);
  want.Put(0, 38, "2", kPgA);
  want.Put(0, 39, ">", kKyP);  // the last page
  want.Put(2, 0, "A ", kKyA);
  want.Put(2, 2, "E36", kEtr);
  want.Put(3, 0, "B ", kKyA);
  want.Put(3, 2, "E37", kEtr);
  want.Reverse(2, 0, 19);
  want.ClearRows(21, 3, kHlp);
  want.Put(24, 0, "RETURN START  F5/F7 PAGE  F1 FILES", kSta);
  zqtest::ExpectScreen(*m, want);
  Type(*m, "F7");  // no page after the last
  zqtest::ExpectScreen(*m, want);
  Type(*m, "F5");  // SHIFT and F2
  EXPECT_EQ(Row(*m, 3).substr(0, 7), "G Gamma");
  EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{slot(3, 0)});
  Type(*m, "F5");  // no page before the first
  EXPECT_EQ(Row(*m, 0).substr(36), "<12>");
  // Keys without a meaning in the menu change nothing.
  Type(*m, "F2,F3,HELP,ESC,EQUALS");
  EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{slot(3, 0)});
}

// The entries of every kind the two types take (the ConfREG rules turn an
// 8K cartridge into a program loaded into RAM), one of them behind a large
// program: in the function ROM's high half, for MagicDesk 264 in bank 1,
// the large one read across the bank boundary.
struct Files {
  std::vector<uint8_t> hello = HelloBasic();
  std::vector<uint8_t> sys = SysCode();
  std::vector<uint8_t> rom = Pattern(0x8000, 0x2000, 0x11);
  std::vector<uint8_t> big = Pattern(0x2000, 0x3000, 0x22);
  std::vector<uint8_t> late = Pattern(0x3000, 0x100, 0x33, true);
};
std::string StartMenu() {
  return std::string(kColourLine) +
         "{H}Hello;PRG;hello.prg;RUN\n{S}Sys;BIN;sys.prg;SYS $3000\n{R}Ready;PRG;hello.prg;READY\n"
         "{C}Cart;8K;rom.prg;RESET\n{G}Big;BIN;big.prg;SYS $2000\n{L}Late;BIN;late.prg;SYS $3000\n";
}

// What every start leaves: the system ROMs with CURBNK 0, the function key
// strings RAMTAS set, the character set unlocked, the TED as IOINIT sets
// it and the screen cleared by CINT.
void ExpectTheMachineAsAfterItsStart(const Machine& m) {
  zqtest::Expect264SystemAsAfterItsStart(m);
  EXPECT_EQ(m.t264->ted.reg[0x15], 0x71);
  EXPECT_EQ(m.t264->ted.reg[0x19], 0x6E);
  EXPECT_EQ(ScreenText(m)[0], std::string(40, ' '));
  EXPECT_EQ(ScreenColoursOf(m).cells[0], 0x10);
}

TEST_P(Menu264, EveryEntryStartsWithItsHandOver) {
  const Type264& type = GetParam();
  const Files f;
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = Build(
      dir, type, StartMenu(),
      {{"hello.prg", f.hello}, {"sys.prg", f.sys}, {"rom.prg", f.rom}, {"big.prg", f.big}, {"late.prg", f.late}});
  ASSERT_FALSE(menu.crt.empty());
  // Late's program lies past $4000 of the image: in the function ROM's
  // high half, in MagicDesk 264's bank 1.
  const std::vector<uint8_t> late = Body(f.late);
  const auto found = std::search(menu.bin.begin(), menu.bin.end(), late.begin(), late.end());
  ASSERT_NE(found, menu.bin.end());
  EXPECT_GT(found - menu.bin.begin(), 0x4000);

  struct Start {
    const char* keys;
    const char* event;  // the hand-over, or the breakpoint at the SYS address
    uint16_t at;        // where the program's bytes are
    std::vector<uint8_t> bytes;
  };
  const Start starts[] = {
      {"H", "BASIC run program at $8BDC", 0x1001, Body(f.hello)},
      {"RETURN", "BASIC run program at $8BDC", 0x1001, Body(f.hello)},  // the first entry highlighted
      {"S", "breakpoint at $3000", 0x3000, Body(f.sys)},
      {"R", "BASIC READY at $867E", 0x1001, Body(f.hello)},
      {"C", "KERNAL reset at $FFF6", 0x8000, Body(f.rom)},
      {"G", "breakpoint at $2000", 0x2000, Body(f.big)},
      {"L", "breakpoint at $3000", 0x3000, Body(f.late)},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(s.keys);
    auto m = zqtest::BootMenu(menu.crt, type.slot);
    MachineSetBreakpoint(*m, zqtest::kGetin, false);
    MachineSetBreakpoint(*m, s.at, s.at < 0x8000 && s.at != 0x1001);
    ASSERT_EQ(MachineTypeKeys(*m, s.keys), 0);
    MachineEvent event;
    MachineRun(*m, 6'000'000, event);
    ASSERT_EQ(MachineEventText(event), s.event);
    EXPECT_EQ(zqtest::RamAt(*m, s.at, s.bytes.size()), s.bytes);
    ExpectTheMachineAsAfterItsStart(*m);
    if (s.at == 0x1001) {
      // BASIC's program: TXTTAB $1001 with a 0 before it, VARTAB behind
      // the program, cleared; for RUN TXTPTR before the text and RUNMOD
      // "running" (the hand-over checks the rest).
      EXPECT_EQ(zqtest::RamWord(*m, 0x2B), 0x1001);
      EXPECT_EQ(MachineRam(*m, 0x1000), 0);
      EXPECT_EQ(zqtest::RamWord(*m, 0x2D), 0x1001 + s.bytes.size());
      EXPECT_EQ(zqtest::RamWord(*m, 0x2F), zqtest::RamWord(*m, 0x2D));
      EXPECT_EQ(zqtest::RamWord(*m, 0x33), zqtest::RamWord(*m, 0x37));
      if (event.address == 0x8BDC) {
        EXPECT_EQ(zqtest::RamWord(*m, 0x3B), 0x1000);
        EXPECT_EQ(MachineRam(*m, 0x81), 0x80);
      }
    } else if (event.kind == EventKind::kBreakpoint) {
      // SYS: an empty BASIC program, interrupts on, READY as the return.
      EXPECT_EQ(zqtest::RamWord(*m, 0x2B), 0x1001);
      EXPECT_EQ(zqtest::RamWord(*m, 0x1001), 0);
      EXPECT_EQ(zqtest::RamWord(*m, 0x2D), 0x1003);
      EXPECT_EQ(m->cpu.p & kFlagI, 0);
      EXPECT_EQ(zqtest::RamWord(*m, static_cast<uint16_t>(0x0101 + m->cpu.sp)), 0x867D);
    }
    if (std::string(s.keys) == "S") {
      // The program returns into READY with the state BASIC needs.
      MachineSetBreakpoint(*m, 0x3000, false);
      MachineRun(*m, 1'000'000, event);
      EXPECT_EQ(MachineEventText(event), "BASIC READY at $867E");
      EXPECT_EQ(MachineRam(*m, 0x3010), 1);  // it ran once
    }
  }
}

// A BASIC program whose links are not where its lines are (saved from
// another address, one into the middle of a line, one past the end)
// starts relinked as a LOAD leaves it.
TEST_P(Menu264, ABasicProgramIsRelinkedWhenItsLinksAreWrong) {
  const Type264& type = GetParam();
  zqtest::TempDir dir;
  std::string csv = kColourLine;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  zqtest::WrongLinksMenu(Body(HelloBasic()), 0x1001, 0x0801, csv, files);
  const zqtest::BuiltMenu menu = Build(dir, type, csv, files);
  ASSERT_FALSE(menu.crt.empty());
  zqtest::ExpectStartsRelinked([&] { return zqtest::BootMenu(menu.crt, type.slot); }, Body(HelloBasic()), 0x1001,
                               0x8818, "BASIC run program at $8BDC");
}

INSTANTIATE_TEST_SUITE_P(Types, Menu264, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<Type264>& info) { return std::string(info.param.name); });

// On a C16 (16K) MagicDesk 264's menu shows its page and its BASIC program
// runs with the top of memory RAMTAS found.
TEST(Menu264C16, RunsInSixteenK) {
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {"--c16", "-8"}, std::string(kColourLine) + "{H}Hello;PRG;hello.prg;RUN\n",
                                                   {{"hello.prg", HelloBasic()}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = zqtest::BootMenu(menu.crt, Slot264::kCartridge1, 0x4000);
  EXPECT_EQ(Row(*m, 2).substr(0, 7), "H Hello");
  MachineSetBreakpoint(*m, zqtest::kGetin, false);
  ASSERT_EQ(MachineTypeKeys(*m, "H"), 0);
  MachineEvent event;
  MachineRun(*m, 6'000'000, event);
  EXPECT_EQ(MachineEventText(event), "BASIC run program at $8BDC");
  EXPECT_EQ(zqtest::RamWord(*m, 0x37), 0x3FF6);
}

// A BASIC program whose text runs on under the ROMs (past $8000) is
// relinked in RAM and runs: every line's link is the line behind it.
TEST(Menu264LongBasic, TextUnderTheRomsIsRelinkedAndRuns) {
  // Lines of 250 bytes (link, number, 245 REM characters, 0) from $1001 to
  // past $8400, the program's end two zero bytes; links left as 0.
  std::vector<uint8_t> text;
  uint16_t number = 1;
  while (0x1001 + text.size() < 0x8400) {
    const size_t line = text.size();
    text.insert(text.end(), {0, 1, static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), 0x8F});
    text.insert(text.end(), 244, 'X');
    text.push_back(0);
    ++number;
    ASSERT_EQ(text.size() - line, 250u);
  }
  text.insert(text.end(), {0, 0});
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {"--c16", "-8"}, "{L}Long;PRG;long.prg;RUN\n",
                                                   {{"long.prg", zqtest::Prg(0x1001, text)}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = zqtest::BootMenu(menu.crt, Slot264::kCartridge1);
  MachineSetBreakpoint(*m, zqtest::kGetin, false);
  ASSERT_EQ(MachineTypeKeys(*m, "L"), 0);
  MachineEvent event;
  MachineRun(*m, 20'000'000, event);
  ASSERT_EQ(MachineEventText(event), "BASIC run program at $8BDC");
  const size_t end = 0x1001 + text.size();
  for (size_t line = 0x1001; line + 250 < end; line += 250) {
    ASSERT_EQ(zqtest::RamWord(*m, static_cast<uint16_t>(line)), line + 250) << "the line at $" << std::hex << line;
  }
  EXPECT_EQ(zqtest::RamWord(*m, 0x2D), end);
}

// A record this cartridge cannot start (another computer's, a load type
// other than RAM) is not started: the menu stays and takes the next key.
TEST(Menu264Records, ARecordTheLoaderCannotStartIsNotStarted) {
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(
      dir, {"--c16", "--F-ROM"}, "{A}Alpha;BIN;c.prg;SYS $3000\n{B}Beta;BIN;c.prg;SYS $3000\n{D}Delta;BIN;c.prg;SYS $3000\n",
      {{"c.prg", SysCode()}});
  ASSERT_FALSE(menu.crt.empty());
  // The first record follows the first page header, which follows the
  // loader: the loader's offsMagic pointer (after its header text) gives
  // its place.
  std::vector<uint8_t> crt = menu.crt;
  const size_t rom = 0x40 + 0x10;  // CRT header, then the first CHIP packet's header
  size_t text = rom + 13;
  while (crt[text] != 0) ++text;
  const size_t first = rom + (Le16(crt, text + 1) - 0x8000) + 67;
  ASSERT_EQ(crt[first + 18], 0x41 | 0x80) << "the record of Alpha";
  const size_t second = first + crt[first];
  crt[first + 15] = 0x40;   // Alpha: a C64 entry
  crt[second + 13] = 2;     // Beta: load type ZQ RAM
  auto m = zqtest::BootMenu(crt);
  MachineSetBreakpoint(*m, 0x3000, true);
  Type(*m, "A,B,RETURN");
  EXPECT_EQ(m->cpu.pc, zqtest::kGetin) << "back at the keys";
  MachineSetBreakpoint(*m, zqtest::kGetin, false);
  ASSERT_EQ(MachineTypeKeys(*m, "D"), 0);
  MachineEvent event;
  MachineRun(*m, 6'000'000, event);
  EXPECT_EQ(MachineEventText(event), "breakpoint at $3000");
}

}  // namespace
}  // namespace zq::machine
