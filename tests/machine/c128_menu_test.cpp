// The C128 menus on the C128 model, built with zq-builder for every C128
// cartridge type: the page as the loaders draw it from the menu block, the
// keys and page turns, and the hand-over of every kind of entry the type
// can hold: C128 programs through BASIC 7.0, C64 programs and ROMs through
// C64 mode, the ZQ-2 128's own ROM and RAM entries through the C128's
// reset; a MegaBit-128 menu whose programs cross the hole and the tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "core/byte_order.h"
#include "formats/crt.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine_fixtures.h"
#include "menu_fixture.h"
#include "support/test_support.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

using zqtest::ScreenModel;

struct TypeCase {
  const char* name;
  std::vector<std::string> options;
  C128Cart board;      // as the test names it (revision 1 of MegaBit-128), else from the loader
  const char* model;
  const char* title;   // the page header's short name and version
  bool zq;             // the ZQ-2 128: every kind of entry, the cartridge's own ROM and RAM
  std::vector<CartRegister> off;  // the registers once a program in RAM is started
};

const TypeCase kTypes[] = {
    {"MegaBit128", {"-0"}, C128Cart::kAuto, "MegaBit-128", "MegaBit v1.16", false, {{"$D700", 0x00}}},
    {"MegaBit128R1", {"-0", "-R", "1"}, C128Cart::kMegaBit128R1, "MegaBit-128 rev 1", "MegaBit v1.16", false,
     {{"$D700", 0x00}}},
    {"FRom128", {"--U36"}, C128Cart::kAuto, "F-ROM 128", "U36 v1.16", false, {}},
    {"Zq2_128", {"--c128", "-2"}, C128Cart::kAuto, "ZQ-2 128", "ZQ-2 128 v1.16", true,
     {{"$DE02", 0x00}, {"$DE03", 0xC8}}},
    {"MagicDesk128", {"--c128", "-8"}, C128Cart::kAuto, "MagicDesk 128", "MD-128 v1.16", false, {{"$DE00", 0x00}}},
};

void PrintTo(const TypeCase& t, std::ostream* os) { *os << t.name; }

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return bytes;
}

// Tokenised BASIC lines from `load`: per line the link, the number, the
// text and 0; then the 00 00 of the end.
std::vector<uint8_t> Basic(uint16_t load, const std::vector<std::string>& lines) {
  std::vector<uint8_t> body;
  uint16_t number = 10;
  for (const std::string& text : lines) {
    const uint16_t next = static_cast<uint16_t>(load + body.size() + 4 + text.size() + 1);
    body.insert(body.end(), {static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8),
                             static_cast<uint8_t>(number), 0});
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    number += 10;
  }
  body.insert(body.end(), {0, 0});
  return body;
}

constexpr const char* kColourLine =
    "=colKeyA=7:colKeyP=8:colPageA=13:colPageP=12:colStat=3:colEntry=1:colHelp=15:colBorder=11:colBack=6\n";
constexpr uint8_t kKyA = 7, kKyP = 8, kPgA = 13, kPgP = 12, kSta = 3, kEtr = 1, kHlp = 15;

std::string TypeName(const testing::TestParamInfo<TypeCase>& info) { return info.param.name; }

class C128Menu : public testing::TestWithParam<TypeCase> {};

std::unique_ptr<Machine> Boot(const TypeCase& t, const zqtest::BuiltMenu& menu) {
  return zqtest::BootMenuOn(Model::kC128, menu.crt, t.board);
}

TEST_P(C128Menu, DrawsThePageAndTakesTheKeys) {
  const TypeCase& t = GetParam();
  zqtest::TempDir dir;
  // 40 entries with a help line: pages of 36, so two pages.
  std::string csv = kColourLine;
  csv += "!Text {red}red line\n";
  csv += "{G}Gamma;BIN;c.prg;SYS128 $3000\n?first help line\n";
  for (int i = 2; i < 40; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "E%02d;BIN;c.prg;SYS128 $3000\n", i);
    csv += row;
  }
  const zqtest::BuiltMenu menu =
      zqtest::BuildMenu(dir, t.options, csv, {{"c.prg", zqtest::Prg(0x3000, zqtest::Filled(16, 0x60))}});
  ASSERT_FALSE(menu.crt.empty());
  auto m = Boot(t, menu);
  EXPECT_EQ(MachineCartState(*m).model, t.model);

  ScreenModel want(kEtr);
  want.Put(0, 0, t.title, kSta);
  want.Put(0, 36, "<", kKyP);
  want.Put(0, 37, "1", kPgA);
  want.Put(0, 38, "2", kPgP);
  want.Put(0, 39, ">", kKyA);
  want.Put(2, 0, "Text ", kEtr);
  want.Put(2, 5, "red line", 2);
  want.Put(3, 0, "G ", kKyA);
  want.Put(3, 2, "Gamma", kEtr);
  const std::string keys = "ABCDEFHIJKLMNOPQRSTUVWXYZ0123456789";  // without G, Gamma's
  zqtest::PutNumberedEntries(want, 2, keys, kKyA, kEtr);
  want.Reverse(3, 0, 19);
  want.ClearRows(21, 3, kHlp);
  want.Put(21, 0, "first help line", kHlp);
  want.Put(24, 0, "RETURN START  F5/F7 PAGE", kSta);
  zqtest::ExpectScreen(*m, want);
  EXPECT_EQ(ScreenColoursOf(*m).border, 11);
  EXPECT_EQ(ScreenColoursOf(*m).background, 6);
  // The lower/upper set through the editor's shadow, the function keys as
  // one-byte strings of their codes.
  EXPECT_EQ(m->ram[0x0A2C], 0x16);
  EXPECT_EQ(std::vector<uint8_t>(m->ram.begin() + 0x1000, m->ram.begin() + 0x100D),
            (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0x85, 0x87, 0x88}));

  // Keys: down moves the highlight (the help line follows), right to the
  // other column; F7 turns to page 2, F5 back.
  const auto type = [&](const char* k) {
    ASSERT_EQ(MachineTypeKeys(*m, k), 0);
    const MachineEvent event = zqtest::RunToNextWait(*m, 3'000'000);
    ASSERT_EQ(event.kind, EventKind::kBreakpoint) << MachineEventText(event);
  };
  type("DOWN");
  EXPECT_EQ(ScreenText(*m)[4].substr(0, 5), "A E02");
  EXPECT_TRUE(ScreenCodes(*m)[4 * 40] & 0x80);
  EXPECT_EQ(ScreenText(*m)[21].substr(0, 10), std::string(10, ' '));
  type("RIGHT");
  EXPECT_TRUE(ScreenCodes(*m)[4 * 40 + 20] & 0x80);
  // The page indicator: "<" and ">" in the colour of a key when there is a
  // page that way, the current page's number in the active page colour.
  const auto indicator = [&] {
    const ScreenColours c = ScreenColoursOf(*m);
    return std::vector<uint8_t>(c.cells.begin() + 36, c.cells.begin() + 40);
  };
  EXPECT_EQ(indicator(), (std::vector<uint8_t>{kKyP, kPgA, kPgP, kKyA}));
  type("F7");
  EXPECT_EQ(indicator(), (std::vector<uint8_t>{kKyA, kPgP, kPgA, kKyP}));
  EXPECT_EQ(ScreenText(*m)[2].substr(0, 5), "A E36");
  type("F7");  // the last page: stays
  EXPECT_EQ(indicator(), (std::vector<uint8_t>{kKyA, kPgP, kPgA, kKyP}));
  type("F5");
  EXPECT_EQ(ScreenText(*m)[3].substr(0, 7), "G Gamma");
  // Other function keys give nothing; HELP neither.
  type("F3");
  type("HELP");
  EXPECT_EQ(ScreenText(*m)[3].substr(0, 7), "G Gamma");
}

// The kinds of entries, and what each start hands over.
enum Kind : uint32_t {
  kRun128 = 1 << 0,    // BASIC 7.0 at $1C01, RUN
  kSys128 = 1 << 1,    // code at $3000, SYS128 $3000
  kReady128 = 1 << 2,  // BASIC 7.0 at $1C01, READY
  kReset128 = 1 << 3,  // a block at $4000, RESET128
  kRun64 = 1 << 4,     // C64 BASIC at $0801, RUN
  kSys64 = 1 << 5,     // code at $C000, SYS $C000
  kReady64 = 1 << 6,   // a block at $2000, READY
  kRom8 = 1 << 7,      // an 8K ROM, copied to $8000 (the ZQ-2 128: in its ROM)
  kRom16 = 1 << 8,     // a 16K ROM in the cartridge's ROM (ZQ-2 128)
  kUltimax = 1 << 9,   // an 8K Ultimax ROM in the cartridge's ROM (ZQ-2 128)
  kZqRam = 1 << 10,    // an 8K ROM copied into the cartridge's RAM (ZQ-2 128)
  kBrowser = 1 << 11,  // the file browser: a C128 program at $1C01, RUN, on F1
};
constexpr uint32_t kRamKinds = kRun128 | kSys128 | kReady128 | kReset128 | kRun64 | kSys64 | kReady64 | kRom8 | kBrowser;

struct EntryFile {
  Kind kind;
  const char* key;
  const char* row;
  const char* file;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> body;
  uint16_t address;
};

std::vector<EntryFile> EntryFiles() {
  const std::vector<uint8_t> run128 = Basic(0x1C01, {"\x99\"HI\"", "\x80"}),
                             ready128 = Basic(0x1C01, {"\x99\"HO\"", "\x99\"HU\""}),
                             run64 = Basic(0x0801, {"\x99\"HI\"", "\x99\"HO\""});
  const std::vector<uint8_t> sys128 = zqtest::Filled(32, 0x60), sys64 = Pattern(64, 0x11),
                             reset128 = Pattern(300, 0x22), ready64 = Pattern(300, 0x33);
  const std::vector<uint8_t> rom8 = zqtest::Program("line_8k"), rom16 = zqtest::Program("line_16k"),
                             ultimax = zqtest::Program("line_ultimax");
  return {
      {kRun128, "R", "Run 128;BAS7;run128.prg;RUN", "run128.prg", zqtest::Prg(0x1C01, run128), run128, 0x1C01},
      {kSys128, "S", "Sys 128;BIN;sys128.prg;SYS128 $3000", "sys128.prg", zqtest::Prg(0x3000, sys128), sys128, 0x3000},
      {kReady128, "Y", "Ready 128;PRG;ready128.prg;READY", "ready128.prg", zqtest::Prg(0x1C01, ready128), ready128,
       0x1C01},
      {kReset128, "T", "Reset 128;BIN;reset128.prg;RESET128", "reset128.prg", zqtest::Prg(0x4000, reset128), reset128,
       0x4000},
      {kRun64, "B", "Run 64;PRG;run64.prg;RUN", "run64.prg", zqtest::Prg(0x0801, run64), run64, 0x0801},
      {kSys64, "C", "Sys 64;BIN;sys64.prg;SYS $C000", "sys64.prg", zqtest::Prg(0xC000, sys64), sys64, 0xC000},
      {kReady64, "D", "Ready 64;BIN;ready64.prg;READY", "ready64.prg", zqtest::Prg(0x2000, ready64), ready64, 0x2000},
      {kRom8, "8", "Rom 8K;8K;rom8.bin;ROM", "rom8.bin", rom8, rom8, 0x8000},
      {kRom16, "6", "Rom 16K;16K;rom16.bin;ROM", "rom16.bin", rom16, rom16, 0x8000},
      {kUltimax, "X", "Ultimax;UltiMax;ultimax.bin;ROM", "ultimax.bin", ultimax, ultimax, 0xE000},
      {kZqRam, "Z", "Zq RAM;8K;rom8.bin", "rom8.bin", rom8, rom8, 0x8000},
  };
}

// The screen codes "ROM 8K", "ROM 16K", "ULTIMAX" the test ROMs write.
std::vector<uint8_t> LineOf(Kind kind) {
  if (kind == kRom16) return {0x12, 0x0F, 0x0D, 0x20, 0x31, 0x36, 0x0B};
  if (kind == kUltimax) return {0x15, 0x0C, 0x14, 0x09, 0x0D, 0x01, 0x18};
  return {0x12, 0x0F, 0x0D, 0x20, 0x38, 0x0B};
}

std::vector<uint8_t> RamAt(const Machine& m, uint32_t address, size_t size) {
  return std::vector<uint8_t>(m.ram.begin() + address, m.ram.begin() + address + size);
}

std::vector<uint8_t> SeenAt(const Machine& m, uint16_t address, size_t size) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < size; ++i) bytes.push_back(MachinePeek(m, static_cast<uint16_t>(address + i)));
  return bytes;
}

// The function-key strings of the reference, which a C128 program finds
// again: the lengths, then F1's text.
std::vector<uint8_t> DefaultKeysStart() {
  std::vector<uint8_t> keys = {7, 6, 10, 7, 6, 4, 5, 8, 9, 5};
  const std::string f1 = "GRAPHIC";
  keys.insert(keys.end(), f1.begin(), f1.end());
  return keys;
}

// What every C128-mode start leaves: CR 0, the function keys and the
// keyboard as before the menu, the editor set up anew (VM1 $14).
void ExpectC128State(const Machine& m) {
  EXPECT_EQ(m.c128->mmu.cr, 0x00);
  EXPECT_EQ(RamAt(m, 0x1000, 17), DefaultKeysStart());
  EXPECT_EQ(m.ram[0xD0], 0);
  EXPECT_EQ(m.ram[0xD1], 0);
  EXPECT_EQ(m.ram[0x0A2C], 0x14);
  EXPECT_FALSE(MachineInC64Mode(m));
}

// Runs until the next stop; the event's text.
std::string Next(Machine& m, uint64_t cycles = 4'000'000) {
  MachineEvent event;
  MachineRun(m, cycles, event);
  return MachineEventText(event);
}

TEST_P(C128Menu, EveryEntryKindReachesItsHandOver) {
  const TypeCase& t = GetParam();
  const uint32_t kinds = t.zq ? 0xFFF : kRamKinds;
  zqtest::TempDir dir;
  std::string csv = "F1;---;-\n";
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::vector<EntryFile> entries;
  for (EntryFile& e : EntryFiles()) {
    if (!(kinds & e.kind)) continue;
    csv += std::string("{") + e.key + "}" + e.row + "\n";
    files.emplace_back(e.file, e.bytes);
    entries.push_back(std::move(e));
  }
  entries.push_back({kBrowser, "F1", "the file browser", "", {}, {}, 0x1C01});
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, t.options, csv, files);
  ASSERT_FALSE(menu.crt.empty());
  // The browser's bytes as the builder embedded them: its record's offset
  // and size in the image.
  {
    const std::vector<uint8_t> page = zqtest::FirstPage(menu.bin);
    ASSERT_GE(page.size(), 67u + 18u);
    const Bytes rec(&page[67], 18);  // the first page's browser record
    ASSERT_EQ(rec[9], 0);            // in bank 0, in front of the programs
    const uint16_t offset = Le16(rec, 10);
    entries.back().body.assign(menu.bin.begin() + offset, menu.bin.begin() + offset + Le16(rec, 2));
  }

  for (const EntryFile& e : entries) {
    SCOPED_TRACE(e.row);
    auto m = Boot(t, menu);
    const std::vector<uint8_t> under8000 = RamAt(*m, 0x8000, 9);
    MachineSetBreakpoint(*m, zqtest::kGetin, false);
    if (e.kind & (kSys128 | kSys64)) MachineSetBreakpoint(*m, e.address, true);
    ASSERT_EQ(MachineTypeKeys(*m, e.key), 0);
    switch (e.kind) {
      case kRun128:
      case kBrowser:
        EXPECT_EQ(Next(*m), "BASIC run program at $AF99");
        EXPECT_EQ(Le16(m->ram, 0x1210), e.address + e.body.size());
        break;
      case kReady128:
        EXPECT_EQ(Next(*m), "BASIC READY at $4D37");
        EXPECT_EQ(Le16(m->ram, 0x1210), e.address + e.body.size());
        break;
      case kSys128:
        EXPECT_EQ(Next(*m), "breakpoint at $3000");
        EXPECT_EQ(Le16(m->ram, 0x100 + m->cpu.sp + 1), 0x4003 - 1);  // an RTS ends at the warm start
        EXPECT_EQ(m->cpu.p & kFlagI, 0);
        break;
      case kReset128:
        EXPECT_EQ(Next(*m), "KERNAL reset at $FF3D");
        break;
      case kRom8:
        if (t.zq) goto cartridge;  // the ZQ-2 128 runs it in its ROM
        [[fallthrough]];
      case kRun64:
      case kSys64:
      case kReady64: {
        EXPECT_EQ(Next(*m), "KERNAL C64 mode at $E24B");
        EXPECT_EQ(m->c128->mmu.cr, 0x00);
        EXPECT_EQ(RamAt(*m, e.address, e.body.size()), e.body) << "the program in RAM 0 before C64 mode";
        if (e.kind != kRom8) {
          // The start routine's CBM80 header at $8000 calls it at $0334.
          EXPECT_EQ(RamAt(*m, 0x8000, 9), (std::vector<uint8_t>{0x34, 0x03, 0x34, 0x03, 0xC3, 0xC2, 0xCD, 0x38, 0x30}));
        }
        EXPECT_EQ(Next(*m), "KERNAL reset at $FCE2");
        EXPECT_TRUE(MachineInC64Mode(*m));
        break;
      }
      default:
      cartridge: {  // the cartridge's own ROM or RAM: the C128's reset, then C64 mode
        EXPECT_EQ(Next(*m), "KERNAL reset at $FF3D");
        const CartState cart = MachineCartState(*m);
        EXPECT_EQ(cart.mode, e.kind == kRom16 ? CartMode::k16K : e.kind == kUltimax ? CartMode::kUltimax : CartMode::k8K);
        EXPECT_EQ(cart.sramRead, e.kind == kZqRam);
        // The reset goes to C64 mode by itself (no stop: the run stays in
        // the system's code), and the C64's reset starts the ROM.
        if (e.kind != kUltimax) {
          EXPECT_EQ(Next(*m), "KERNAL reset at $FCE2");
        } else {
          zqtest::RunCycles(*m, 100'000);
        }
        EXPECT_TRUE(MachineInC64Mode(*m));
        break;
      }
    }
    MachineEvent event;
    const CartState cart = MachineCartState(*m);
    EXPECT_EQ(cart.model, t.model);
    if (e.kind & (kRun128 | kSys128 | kReady128 | kReset128 | kBrowser)) {
      EXPECT_EQ(RamAt(*m, e.address, e.body.size()), e.body) << "the program's bytes in RAM 0";
      // The browser's ConfREG is its config byte $C0 (no first flag).
      std::vector<CartRegister> off = t.off;
      if (t.zq && e.kind == kBrowser) off.back().value = 0xC0;
      EXPECT_EQ(cart.registers, off);
      ExpectC128State(*m);
      continue;
    }
    if (e.kind & (kRom8 | kRom16 | kUltimax | kZqRam)) {
      // The ROM runs its own code in C64 mode: its line on the first row.
      MachineRun(*m, 1'000'000, event);
      EXPECT_EQ(SeenAt(*m, e.address, e.body.size()), e.body) << "the ROM in its window";
      EXPECT_TRUE(MachineInC64Mode(*m));
      const auto codes = ScreenCodes(*m);
      const std::vector<uint8_t> line = LineOf(e.kind);
      EXPECT_EQ(std::vector<uint8_t>(codes.begin(), codes.begin() + line.size()), line);
      continue;
    }
    // A C64 program: the start routine, then BASIC.
    switch (e.kind) {
      case kRun64:
        EXPECT_EQ(Next(*m), "BASIC run program at $A7AE");
        break;
      case kSys64:
        EXPECT_EQ(Next(*m), "breakpoint at $C000");
        EXPECT_EQ(Le16(m->ram, 0x100 + m->cpu.sp + 1), 0xA474 - 1);
        break;
      default:
        EXPECT_EQ(Next(*m), "BASIC READY at $A474");
        break;
    }
    EXPECT_EQ(RamAt(*m, e.address, e.body.size()), e.body) << "the program's bytes in RAM";
    EXPECT_EQ(RamAt(*m, 0x8000, 9), under8000) << "the nine bytes under the header are back";
    EXPECT_EQ(Le16(m->ram, 0x2B), 0x0801);
    EXPECT_EQ(Le16(m->ram, 0x2D), e.kind == kRun64 ? 0x0801 + e.body.size() : 0x0803);
    EXPECT_EQ(Le16(m->ram, 0x37), 0xA000);
    EXPECT_EQ(m->PortRead() & 0x07, 0x07);
    EXPECT_EQ(cart.registers, t.off);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, C128Menu, testing::ValuesIn(kTypes), TypeName);

}  // namespace
}  // namespace zq::machine

namespace zq::machine {
namespace {

// MegaBit-128: two programs of 24000 bytes placed one after the other from
// behind the menu, so that the first crosses the hole at $D700 ($5700 in
// the bank; revision 1 has none and reads its ROM there) and the second the
// tail at $FF00 into bank 1; and a C64 program that crosses both too. Each
// lands in RAM byte for byte.
TEST(C128MenuMegaBit, ProgramsAcrossTheHoleAndTheTail) {
  for (bool revision1 : {false, true}) {
    SCOPED_TRACE(revision1 ? "revision 1" : "revision 0");
    zqtest::TempDir dir;
    const std::vector<uint8_t> one = Pattern(24000, 0x21), two = Pattern(24000, 0x43), c64 = Pattern(30000, 0x65);
    const std::string csv =
        "{A}One;BIN;one.prg;SYS128 $2000\n{B}Two;BIN;two.prg;SYS128 $2000\n{C}Three;BIN;c64.prg;SYS $0900\n";
    std::vector<std::string> options = {"-0"};
    if (revision1) options.insert(options.end(), {"-R", "1"});
    const zqtest::BuiltMenu menu = zqtest::BuildMenu(
        dir, options, csv,
        {{"one.prg", zqtest::Prg(0x2000, one)}, {"two.prg", zqtest::Prg(0x2000, two)}, {"c64.prg", zqtest::Prg(0x0900, c64)}});
    ASSERT_FALSE(menu.crt.empty());
    const C128Cart board = revision1 ? C128Cart::kMegaBit128R1 : C128Cart::kMegaBit128;

    // Where the builder put them (the records of the first page): the
    // first before the hole's place and reaching past it, the second and the
    // third from bank 0 into bank 1 and beyond.
    {
      const std::vector<uint8_t> page = zqtest::FirstPage(menu.bin);
      ASSERT_GT(page.size(), 67u);
      Bytes rec(&page[67], page.size() - 67);
      std::vector<std::pair<uint8_t, uint16_t>> at;  // bank, offset
      for (int i = 0; i < 3; ++i) {
        at.emplace_back(rec[9], Le16(rec, 10));
        rec = rec.subspan(rec[0]);
      }
      const uint32_t hole = revision1 ? 0 : 0x100;
      EXPECT_EQ(at[0].first, 0);
      EXPECT_LT(at[0].second, 0x5700);
      EXPECT_GT(at[0].second + one.size() + hole, 0x5700u);
      EXPECT_EQ(at[1].first, 0);
      EXPECT_GT(at[1].second + two.size(), 0x7F00u);
      EXPECT_GE(at[2].first, 1);
    }
    for (const auto& [key, address, bytes] :
         std::vector<std::tuple<const char*, uint16_t, std::vector<uint8_t>>>{{"A", 0x2000, one}, {"B", 0x2000, two}}) {
      auto m = zqtest::BootMenuOn(Model::kC128, menu.crt, board);
      MachineSetBreakpoint(*m, zqtest::kGetin, false);
      MachineSetBreakpoint(*m, address, true);
      ASSERT_EQ(MachineTypeKeys(*m, key), 0);
      EXPECT_EQ(Next(*m), "breakpoint at $2000") << key;
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), m->ram.begin() + address)) << key;
    }
    auto m = zqtest::BootMenuOn(Model::kC128, menu.crt, board);
    MachineSetBreakpoint(*m, zqtest::kGetin, false);
    MachineSetBreakpoint(*m, 0x0900, true);
    ASSERT_EQ(MachineTypeKeys(*m, "C"), 0);
    EXPECT_EQ(Next(*m), "KERNAL C64 mode at $E24B");
    EXPECT_EQ(Next(*m), "KERNAL reset at $FCE2");
    EXPECT_EQ(Next(*m), "breakpoint at $0900");
    EXPECT_TRUE(std::equal(c64.begin(), c64.end(), m->ram.begin() + 0x0900));
  }
}

// The builder's C128 CRT files attach as written: the C128 signature, the
// board numbers the CRT format gives (0, and 4 for ZQ-2 128 and MagicDesk
// 128), both lines released, revision 0; the loader names the board.
TEST(C128MenuFiles, TheBuildersCrtFilesAttachAsWritten) {
  const struct {
    std::vector<std::string> options;
    uint16_t hardwareType;
    const char* model;
  } cases[] = {
      {{"-0"}, 0, "MegaBit-128"},
      {{"--U36"}, 0, "F-ROM 128"},
      {{"--c128", "-2"}, 4, "ZQ-2 128"},
      {{"--c128", "-8"}, 4, "MagicDesk 128"},
  };
  for (const auto& c : cases) {
    zqtest::TempDir dir;
    const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, c.options, "Hello;BIN;c.prg;SYS128 $3000\n",
                                                     {{"c.prg", zqtest::Prg(0x3000, zqtest::Filled(16, 0x60))}});
    ASSERT_FALSE(menu.crt.empty());
    const std::vector<uint8_t>& crt = menu.crt;
    EXPECT_EQ(std::string(crt.begin(), crt.begin() + 16), "C128 CARTRIDGE  ");
    EXPECT_EQ(Be16(crt, 22), c.hardwareType);
    EXPECT_EQ(crt[24], 1);  // EXROM released
    EXPECT_EQ(crt[25], 1);  // GAME released
    EXPECT_EQ(crt[26], 0);
    std::unique_ptr<Machine> m;
    m = zqtest::NewMachine(Model::kC128);
  ASSERT_TRUE(m);
    ASSERT_EQ(MachineAttachCrt(*m, crt), 0);
    EXPECT_EQ(MachineCartState(*m).model, c.model);
    MachineSetBreakpoint(*m, zqtest::kGetin, true);
    MachineEvent event;
    MachineRun(*m, 6'000'000, event);
    EXPECT_EQ(MachineEventText(event), "breakpoint at $FFE4");
  }
}

}  // namespace
}  // namespace zq::machine
