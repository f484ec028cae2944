// The C64 menus on the machine: the page as the loaders draw it from the
// menu block, the keys, and the hand-over of every kind of entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine_fixtures.h"
#include "menu_fixture.h"
#include "support/test_support.h"

namespace zq::machine {
namespace {

using zqtest::ScreenModel;

// Colours set by the menu description, so that every expected colour is
// one of its values: KyA 7, KyP 8, PgA 13, PgP 12, Sta 3, Etr 1, Hlp 15,
// border 11, background 6.
constexpr const char* kColourLine =
    "=colKeyA=7:colKeyP=8:colPageA=13:colPageP=12:colStat=3:colEntry=1:colHelp=15:colBorder=11:colBack=6\n";
constexpr uint8_t kKyA = 7, kKyP = 8, kPgA = 13, kPgP = 12, kSta = 3, kEtr = 1, kHlp = 15;

// A machine-code program at $C000 that returns at once (files of fewer than
// 16 bytes are refused).
std::vector<uint8_t> ReturningCode() { return zqtest::Prg(0xC000, zqtest::Filled(16, 0x60)); }

// A page of 38 entries with help lines: the text line, Gamma with two help
// lines, Beta whose name is cut to 17 characters, and E03 to E37.
std::string LongMenu() {
  std::string csv = kColourLine;
  csv += "!Text {red}red {rvson}rev{rvsoff} end of the line\n";
  csv += "{G}Gamma;BIN;c.prg;SYS $C000\n?first help line\n?second help line\n";
  csv += "{B}Beta has a long name;BIN;c.prg;SYS $C000\n";
  csv += "F1;---;-\n";
  for (int i = 3; i <= 37; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "E%02d;BIN;c.prg;SYS $C000\n", i);
    csv += row;
  }
  return csv;
}

// The hotkeys the builder gives E03 .. on the first page: the free keys in
// order without B and G, which Beta and Gamma took.
std::string FirstPageKeys() { return "ACDEFHIJKLMNOPQRSTUVWXYZ0123456789"; }

// Each C64 type's loader, with its page header's short name and the file
// browser F1 starts (RUN at $0801).
struct LoaderCase {
  const char* option;
  const char* title;  // the short name and version as the lower/upper set shows them
};
void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.option; }

class C64MenuPage : public testing::TestWithParam<LoaderCase> {};

TEST_P(C64MenuPage, DrawsThePageFromTheMenuBlock) {
  const LoaderCase& c = GetParam();
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {c.option}, LongMenu(), {{"c.prg", ReturningCode()}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = zqtest::BootMenu(menu.crt);

  // 38 entries, pages of 36 (there are help lines): entries 0-17 in the
  // left column on rows 2-19, 18-35 in the right one.
  ScreenModel want(kEtr);
  want.Put(0, 0, c.title, kSta);  // e.g. the header's "zq-1" and " V1.16" as PETSCII
  want.Put(0, 36, "<", kKyP);           // first page: "<" in colour-table entry 2
  want.Put(0, 37, "1", kPgA);
  want.Put(0, 38, "2", kPgP);
  want.Put(0, 39, ">", kKyA);
  want.Put(2, 0, "Text ", kEtr);
  want.Put(2, 5, "red ", 2);
  want.Put(2, 9, "rev", 2, true);
  want.Put(2, 12, " end of ", 2);  // cut to the slot's 20 cells
  want.Put(3, 0, "G ", kKyA);
  want.Put(3, 2, "Gamma", kEtr);
  want.Put(4, 0, "B ", kKyA);
  want.Put(4, 2, "Beta has a long n", kEtr);
  const std::string keys = FirstPageKeys();
  zqtest::PutNumberedEntries(want, 3, keys, kKyA, kEtr);
  want.Reverse(3, 0, 19);  // Gamma, the first entry that can be started
  want.ClearRows(21, 3, kHlp);
  want.Put(21, 0, "first help line", kHlp);
  want.Put(22, 0, "second help line", kHlp);
  want.Put(24, 0, "RETURN START  F5/F7 PAGE  F1 FILES", kSta);
  zqtest::ExpectScreen(*m, want);
  const ScreenColours colours = ScreenColoursOf(*m);
  EXPECT_EQ(colours.border, 11);
  EXPECT_EQ(colours.background, 6);

  // F1 starts the file browser: RUN, its bytes at $0801.
  MachineSetBreakpoint(*m, zqtest::kGetin, false);
  ASSERT_EQ(MachineTypeKeys(*m, "F1"), 0);
  MachineEvent event;
  MachineRun(*m, 4'000'000, event);
  EXPECT_EQ(MachineEventText(event), "BASIC run program at $A7AE");
  EXPECT_EQ(Le16(m->ram, 0x2B), 0x0801);
}

INSTANTIATE_TEST_SUITE_P(Types, C64MenuPage,
                         testing::Values(LoaderCase{"-1", "ZQ-1 v1.16"}, LoaderCase{"-2", "ZQ-2 v1.16"},
                                         LoaderCase{"-5", "ZQ-1.5 v1.16"}, LoaderCase{"-7", "Hucky-64K v1.16"},
                                         LoaderCase{"-8", "MagicDesk v1.16"}, LoaderCase{"-9", "EasyFlash v1.16"}),
                         [](const testing::TestParamInfo<LoaderCase>& info) {
                           return std::string("Type") + (info.param.option + 1);
                         });

// Types `keys` and runs until the menu waits again.
void Type(Machine& m, const char* keys) {
  ASSERT_EQ(MachineTypeKeys(m, keys), 0);
  const MachineEvent event = zqtest::RunToNextWait(m, 2'000'000);
  ASSERT_EQ(event.kind, EventKind::kBreakpoint) << MachineEventText(event);
}

// Types `keys` from the menu and runs until the program at `address`
// starts.
void ExpectStartsAt(Machine& m, const char* keys, uint16_t address) {
  MachineSetBreakpoint(m, zqtest::kGetin, false);
  MachineSetBreakpoint(m, address, true);
  ASSERT_EQ(MachineTypeKeys(m, keys), 0);
  MachineEvent event;
  ASSERT_EQ(MachineRun(m, 2'000'000, event), EventKind::kBreakpoint) << MachineEventText(event);
  EXPECT_EQ(event.address, address);
}

std::string Row(const Machine& m, int row) { return ScreenText(m)[row]; }

TEST(C64Menu, CursorKeysMoveTheHighlightAndTheHelpFollows) {
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {"-1"}, LongMenu(), {{"c.prg", ReturningCode()}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = zqtest::BootMenu(menu.crt);
  const int left = 0, right = 20;
  auto slot = [](int row, int column) { return row * 40 + column; };
  EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{slot(3, left)});  // Gamma
  struct Step {
    const char* keys;
    int row, column;
    const char* help;  // row 21
  };
  const Step steps[] = {
      {"DOWN", 4, left, ""},            // Beta, without help lines
      {"DOWN,DOWN", 6, left, ""},       // E04
      {"UP,UP,UP", 3, left, "first help line"},
      {"UP", 3, left, "first help line"},  // the text line above is never highlighted
      {"RIGHT", 3, right, ""},          // E19, the same row of the other column
      {"DOWN", 4, right, ""},
      {"LEFT", 4, left, ""},            // Beta
      {"UP,RIGHT,RIGHT", 3, left, "first help line"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    Type(*m, s.keys);
    EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{slot(s.row, s.column)});
    EXPECT_EQ(Row(*m, 21), (s.help + std::string(40, ' ')).substr(0, 40));
  }
  // The bottom of the left column: DOWN goes no further.
  Type(*m, "DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN,DOWN");
  EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{slot(19, left)});
}

TEST(C64Menu, F7AndF5TurnThePages) {
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {"-1"}, LongMenu(), {{"c.prg", ReturningCode()}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = zqtest::BootMenu(menu.crt);
  Type(*m, "F7");
  // Page 2 of 2: E36 and E37 with the first free keys of their page.
  ScreenModel want(kEtr);
  want.Put(0, 0, "ZQ-1 v1.16", kSta);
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
  Type(*m, "F5");
  EXPECT_EQ(Row(*m, 3).substr(0, 7), "G Gamma");
  EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{3 * 40});
  Type(*m, "F5");  // no page before the first
  EXPECT_EQ(Row(*m, 0).substr(36), "<12>");
}

TEST(C64Menu, ReturnStartsTheHighlightedEntry) {
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {"-1"}, LongMenu(), {{"c.prg", ReturningCode()}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = zqtest::BootMenu(menu.crt);
  ExpectStartsAt(*m, "DOWN,RETURN", 0xC000);  // Beta
  EXPECT_EQ(m->ram[0xC000], 0x60);
}

// 12 pages of 42 entries with 17-character names: the menu block (about
// 20K) runs past bank 0 into bank 1.
std::string TwelvePages() {
  std::string csv = kColourLine;
  for (int i = 0; i < 12 * 42; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "Program %09d;BIN;c.prg;SYS $C000\n", i);
    csv += row;
  }
  return csv;
}

// Its last page is read through the bank walk.
TEST(C64Menu, AMenuBlockPastTheFirstBankShowsItsLastPage) {
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {"-1"}, TwelvePages(), {{"c.prg", ReturningCode()}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = zqtest::BootMenu(menu.crt);
  for (int page = 2; page <= 12; ++page) Type(*m, "F7");
  // The free keys of a page: A-Z, 0-9, then = - + * / .
  const std::string keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789=-+*/.";
  for (int i = 0; i < 42; ++i) {
    char slot[24];
    std::snprintf(slot, sizeof slot, "%c Program %09d", keys[i], 11 * 42 + i);
    EXPECT_EQ(Row(*m, 2 + i % 21).substr(i < 21 ? 0 : 20, 19), slot) << i;
  }
  // Its last entry starts: the record was read across the bank boundary.
  ExpectStartsAt(*m, "PERIOD", 0xC000);
}

// More than 5 pages: the indicator shows the page's number, in two digits
// from page 10 on (the header has one character for it), ending at the
// row's last column: "<" in the key colour (KyP on the first page), the
// number in PgA, ">" in KyA (KyP on the last page), the name and version
// left as they are.
TEST(C64Menu, ThePageIndicatorShowsTwoDigitsFromPageTen) {
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {"-1"}, TwelvePages(), {{"c.prg", ReturningCode()}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = zqtest::BootMenu(menu.crt);
  struct Page {
    int number;
    const char* indicator;
    uint8_t left, right;
  };
  const Page pages[] = {{1, "<1>", kKyP, kKyA}, {9, "<9>", kKyA, kKyA}, {10, "<10>", kKyA, kKyA},
                        {11, "<11>", kKyA, kKyA}, {12, "<12>", kKyA, kKyP}};
  int shown = 1;
  for (const Page& p : pages) {
    SCOPED_TRACE(p.number);
    for (; shown < p.number; ++shown) Type(*m, "F7");
    ScreenModel want(kEtr);
    const int width = static_cast<int>(std::string(p.indicator).size());
    want.Put(0, 0, "ZQ-1 v1.16", kSta);
    want.Put(0, 40 - width, "<", p.left);
    want.Put(0, 41 - width, std::string(p.indicator).substr(1, width - 2), kPgA);
    want.Put(0, 39, ">", p.right);
    const auto colours = ScreenColoursOf(*m);
    const auto text = ScreenText(*m);
    std::string gotColours, wantColours;
    for (int column = 0; column < 40; ++column) {
      gotColours += static_cast<char>('0' + colours.cells[column]);
      wantColours += static_cast<char>('0' + want.At(0, column).colour);
    }
    EXPECT_EQ(text[0], "ZQ-1 v1.16" + std::string(30 - width, ' ') + p.indicator);
    EXPECT_EQ(gotColours, wantColours);
  }
}

// A record the builder would not write (load type 7) is not started: the
// menu stays and takes the next key.
TEST(C64Menu, ARecordThisCartridgeCannotStartIsNotStarted) {
  zqtest::TempDir dir;
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {"-1"}, "{A}Alpha;BIN;c.prg;SYS $C000\n{B}Beta;BIN;c.prg;SYS $C000\n",
                                                   {{"c.prg", ReturningCode()}});
  ASSERT_FALSE(menu.crt.empty());
  // The first record follows the first page header, which follows the
  // loader: the loader's offsMagic pointer (ROM offset 14) gives its place.
  std::vector<uint8_t> crt = menu.crt;
  const size_t rom = 0x40 + 0x10;  // CRT header, then the first CHIP packet's header
  const size_t first = rom + (Le16(crt, rom + 14) - 0x8000) + 67;
  ASSERT_EQ(crt[first + 18], 0x41 | 0x80) << "the record of Alpha";
  crt[first + 13] = 7;
  auto m = zqtest::BootMenu(crt);
  EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{2 * 40});
  MachineSetBreakpoint(*m, 0xC000, true);
  Type(*m, "A");  // refused: back at the keys
  Type(*m, "RETURN");
  EXPECT_EQ(m->cpu.pc, zqtest::kGetin) << "back at the keys";
  ExpectStartsAt(*m, "B", 0xC000);
}

// The example of examples/ built from the source tree: its page shows, and
// each entry starts: the BASIC program with RUN, the machine code with SYS,
// the 8K cartridge (copied into the cartridge's RAM) with its own title
// screen, the file browser on F1 with RUN.
TEST(C64Menu, TheExampleShowsAndEachEntryStarts) {
  zqtest::TempDir dir;
  const zqtest::RunResult r = zqtest::RunBuilder(
      {"-m", "examples/menu.csv", "-i", dir.File("menu.bin"), "-c", dir.File("menu.crt")}, zqtest::SourceDir());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<uint8_t> crt = zqtest::ReadFile(dir.File("menu.crt"));
  auto strip = [](const std::vector<uint8_t>& prg) { return std::vector<uint8_t>(prg.begin() + 2, prg.end()); };
  const std::vector<uint8_t> hello = strip(zqtest::ReadFile(zqtest::SourceDir() + "/examples/hello.prg"));
  const std::vector<uint8_t> border = strip(zqtest::ReadFile(zqtest::SourceDir() + "/examples/border.prg"));

  auto m = zqtest::BootMenu(crt);
  const std::vector<std::string> rows = ScreenText(*m);
  EXPECT_EQ(rows[2].substr(0, 20), "ZQ-Builder example  ");
  EXPECT_EQ(rows[3].substr(0, 20), "BASIC & machine code");
  EXPECT_EQ(rows[4].substr(0, 20), "H Hello BASIC       ");
  EXPECT_EQ(rows[5].substr(0, 20), "B Border colours    ");
  EXPECT_EQ(rows[6].substr(0, 20), "Cartridges          ");
  EXPECT_EQ(rows[7].substr(0, 20), "C 8K cartridge      ");
  EXPECT_EQ(rows[21].substr(0, 25), "A BASIC program at $0801,");
  EXPECT_EQ(rows[24].substr(0, 22), "RETURN START  F1 FILES");

  struct Start {
    const char* key;
    const char* event;
  };
  for (const Start& s : {Start{"H", "BASIC run program at $A7AE"}, Start{"B", "breakpoint at $C000"},
                         Start{"C", "KERNAL reset at $FCE2"}, Start{"F1", "BASIC run program at $A7AE"}}) {
    SCOPED_TRACE(s.key);
    m = zqtest::BootMenu(crt);
    MachineSetBreakpoint(*m, zqtest::kGetin, false);
    MachineSetBreakpoint(*m, 0xC000, true);
    ASSERT_EQ(MachineTypeKeys(*m, s.key), 0);
    MachineEvent event;
    MachineRun(*m, 4'000'000, event);
    EXPECT_EQ(MachineEventText(event), s.event);
    if (std::string(s.key) == "H") {
      EXPECT_EQ(zqtest::RamAt(*m, 0x0801, hello.size()), hello);
    }
    if (std::string(s.key) == "B") {
      EXPECT_EQ(zqtest::RamAt(*m, 0xC000, border.size()), border);
    }
    if (std::string(s.key) == "C") {
      // Its own code from the cartridge's RAM: the KERNAL's set-up and its title.
      MachineRun(*m, 4'000'000, event);
      EXPECT_EQ(ScreenText(*m)[12], "       HELLO FROM AN 8K CARTRIDGE       ");
    }
  }
}

}  // namespace
}  // namespace zq::machine
