// Every kind of entry each C64 cartridge type can hold, started from its
// menu on the machine by its hotkey: the hand-over, the program's bytes at
// their address (compared with the input file), the BASIC pointers, $01,
// and the cartridge's registers and mode; a started ROM runs its own code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "machine/machine.h"
#include "machine/c64/c64_rom.h"
#include "machine/screen.h"
#include "machine_fixtures.h"
#include "menu_fixture.h"
#include "support/test_support.h"

namespace zq::machine {
namespace {

enum Kind : uint32_t {
  kBasic = 1 << 0,      // a BASIC program at $0801, RUN
  kSys = 1 << 1,        // machine code at $C000, SYS $C000
  kReady = 1 << 2,      // a BIN at $2000, READY
  kBlock = 1 << 3,      // a raw block at $6000 (BLK), READY
  kBig = 1 << 4,        // 20000 bytes at $1000, more than one bank, SYS $1000
  kUnderBasic = 1 << 5,  // 4K at $A000, READY
  kUnderIo = 1 << 6,    // 4K at $D000, READY
  kRom8 = 1 << 7,       // an 8K ROM run in place
  kRom16 = 1 << 8,      // a 16K ROM run in place
  kUltimax = 1 << 9,    // an 8K Ultimax ROM run in place
  kCrt = 1 << 10,       // an 8K CRT file
  kZqRam = 1 << 11,     // an 8K ROM copied into the cartridge's RAM
};

// A byte pattern that differs from the fill and from its neighbours.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return bytes;
}

// 10 PRINT"HI" and 20 PRINT"HO" as tokenised BASIC at $0801 (per line the
// link, the line number and the text; then the end of the program).
std::vector<uint8_t> BasicBody() {
  return {0x0B, 0x08, 0x0A, 0x00, 0x99, 0x22, 0x48, 0x49, 0x22, 0x00,
          0x15, 0x08, 0x14, 0x00, 0x99, 0x22, 0x48, 0x4F, 0x22, 0x00, 0x00, 0x00};
}

struct EntryFile {
  Kind kind;
  const char* key;     // hotkey, also the key typed
  const char* row;     // the menu description row (after the hotkey)
  const char* file;
  std::vector<uint8_t> bytes;  // the file's bytes
  std::vector<uint8_t> body;   // what lands in memory (without a load address)
  uint16_t address;            // where it lands
};

std::vector<EntryFile> EntryFiles() {
  const std::vector<uint8_t> sys = Pattern(64, 0x11), ready = Pattern(300, 0x22), block = Pattern(300, 0x33),
                             big = Pattern(20000, 0x44), underBasic = Pattern(0x1000, 0x55),
                             underIo = Pattern(0x1000, 0x66);
  const std::vector<uint8_t> rom8 = zqtest::Program("line_8k"), rom16 = zqtest::Program("line_16k"),
                             ultimax = zqtest::Program("line_ultimax");
  return {
      {kBasic, "R", "Basic;PRG;basic.prg;RUN", "basic.prg", zqtest::Prg(0x0801, BasicBody()), BasicBody(), 0x0801},
      {kSys, "S", "Sys;BIN;sys.prg;SYS $C000", "sys.prg", zqtest::Prg(0xC000, sys), sys, 0xC000},
      {kReady, "Y", "Ready;BIN;ready.prg;READY", "ready.prg", zqtest::Prg(0x2000, ready), ready, 0x2000},
      {kBlock, "K", "Block;BLK$6000;block.bin", "block.bin", block, block, 0x6000},
      {kBig, "G", "Big;BIN;big.prg;SYS $1000", "big.prg", zqtest::Prg(0x1000, big), big, 0x1000},
      {kUnderBasic, "U", "Under BASIC;BIN;ubas.prg;READY", "ubas.prg", zqtest::Prg(0xA000, underBasic), underBasic,
       0xA000},
      {kUnderIo, "I", "Under IO;BIN;uio.prg;READY", "uio.prg", zqtest::Prg(0xD000, underIo), underIo, 0xD000},
      {kRom8, "8", "Rom 8K;8K;rom8.bin;ROM", "rom8.bin", rom8, rom8, 0x8000},
      {kRom16, "6", "Rom 16K;16K;rom16.bin;ROM", "rom16.bin", rom16, rom16, 0x8000},
      {kUltimax, "X", "Ultimax;UltiMax;ultimax.bin;ROM", "ultimax.bin", ultimax, ultimax, 0xE000},
      {kCrt, "C", "Crt;CRT;rom8.crt", "rom8.crt", zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, rom8}}), rom8, 0x8000},
      {kZqRam, "Z", "Zq RAM;8K;rom8.bin", "rom8.bin", rom8, rom8, 0x8000},
  };
}

struct TypeCase {
  const char* option;
  const char* model;
  const char* title;  // the page header's short name and version, as the lower/upper set shows them
  uint32_t kinds;
  bool sram;                      // CRT entries go into the cartridge's RAM (ZQ RAM)
  std::vector<CartRegister> off;  // the registers once a C64-RAM entry turned the cartridge off
};

// What each type can hold (its ConfREG rules) and the registers its
// C64-RAM entries leave: ConfREG with bank 0 (ZQ: the config byte of an
// OFF entry with its first flag, $C8; Hucky: bit 3; Magic Desk: bit 7;
// EasyFlash: 4).
const TypeCase kTypes[] = {
    {"-1", "ZQ-1", "ZQ-1 v1.16", 0xFFF, true, {{"$DE00", 0xC8}}},
    {"-2", "ZQ-2", "ZQ-2 v1.16", 0xFFF, true, {{"$DE02", 0x00}, {"$DE03", 0xC8}}},
    {"-5", "ZQ-1.5", "ZQ-1.5 v1.16", 0xFFF, true, {{"$DE02", 0x00}, {"$DE03", 0xC8}}},
    {"-7", "Hucky-64K", "Hucky-64K v1.16", 0x4FF, false, {{"$DE00", 0x08}}},  // 8K ROMs only
    {"-8", "MagicDesk", "MagicDesk v1.16", 0x4FF, false, {{"$DE00", 0x80}}},
    {"-9", "EasyFlash", "EasyFlash v1.16", 0x7FF, false, {{"$DE00", 0x00}, {"$DE02", 0x04}}},  // no cartridge RAM
};

// The screen codes "ROM 8K", "ROM 16K", "ULTIMAX" the test ROMs write.
std::vector<uint8_t> LineOf(Kind kind) {
  switch (kind) {
    case kRom16: return {0x12, 0x0F, 0x0D, 0x20, 0x31, 0x36, 0x0B};
    case kUltimax: return {0x15, 0x0C, 0x14, 0x09, 0x0D, 0x01, 0x18};
    default: return {0x12, 0x0F, 0x0D, 0x20, 0x38, 0x0B};
  }
}

std::vector<uint8_t> SeenAt(const Machine& m, uint16_t address, size_t size) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < size; ++i) bytes.push_back(MachinePeek(m, static_cast<uint16_t>(address + i)));
  return bytes;
}

// The BASIC pointers and the memory configuration every C64-RAM start
// leaves: TXTTAB $0801, VARTAB behind a BASIC program (else an empty one),
// the top of memory $A000 with the cartridge off, $01 = $37.
void ExpectBasicState(const Machine& m, const EntryFile& e) {
  EXPECT_EQ(Le16(m.ram, 0x2B), 0x0801);
  const uint16_t vartab = e.kind == kBasic ? static_cast<uint16_t>(0x0801 + e.body.size()) : 0x0803;
  EXPECT_EQ(Le16(m.ram, 0x2D), vartab);
  EXPECT_EQ(Le16(m.ram, 0x37), 0xA000);
  EXPECT_EQ(Le16(m.ram, 0x0283), 0xA000);
  EXPECT_EQ(m.PortRead() & 0x07, 0x07);
  EXPECT_EQ(m.portDdr, 0x2F);
}

void PrintTo(const TypeCase& t, std::ostream* os) { *os << t.model; }

class C64MenuStart : public testing::TestWithParam<TypeCase> {};

TEST_P(C64MenuStart, EveryEntryKindReachesItsHandOver) {
  const TypeCase& t = GetParam();
  zqtest::TempDir dir;
  std::string csv;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::vector<EntryFile> entries;
  for (EntryFile& e : EntryFiles()) {
    if (!(t.kinds & e.kind)) continue;
    csv += std::string("{") + e.key + "}" + e.row + "\n";
    files.emplace_back(e.file, e.bytes);
    entries.push_back(std::move(e));
  }
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {t.option}, csv, files);
  ASSERT_FALSE(menu.crt.empty());

  // The menu shows its page: the first row, the first entry highlighted.
  {
    auto m = zqtest::BootMenu(menu.crt);
    const std::string row0 = ScreenText(*m)[0];
    EXPECT_EQ(row0.substr(0, std::string(t.title).size()), t.title);
    EXPECT_EQ(row0.substr(37), "<1>");
    const auto codes = ScreenCodes(*m);
    EXPECT_EQ(std::count_if(codes.begin() + 80, codes.begin() + 80 + 19, [](uint8_t c) { return c & 0x80; }), 19);
  }
  for (const EntryFile& e : entries) {
    SCOPED_TRACE(e.row);
    auto m = zqtest::BootMenu(menu.crt);
    MachineSetBreakpoint(*m, zqtest::kGetin, false);
    if (e.kind == kSys || e.kind == kBig) MachineSetBreakpoint(*m, e.address, true);
    ASSERT_EQ(MachineTypeKeys(*m, e.key), 0);
    MachineEvent event;
    MachineRun(*m, 4'000'000, event);
    const CartState cart = MachineCartState(*m);
    EXPECT_EQ(cart.model, t.model);
    switch (e.kind) {
      case kBasic:
        EXPECT_EQ(MachineEventText(event), "BASIC run program at $A7AE");
        break;
      case kSys:
      case kBig:
        EXPECT_EQ(event.kind, EventKind::kBreakpoint) << MachineEventText(event);
        EXPECT_EQ(event.address, e.address);
        // An RTS of the program ends at READY.
        EXPECT_EQ(Le16(m->ram, 0x100 + m->cpu.sp + 1), 0xA474 - 1);
        break;
      case kReady:
      case kBlock:
      case kUnderBasic:
      case kUnderIo:
        EXPECT_EQ(MachineEventText(event), "BASIC READY at $A474");
        break;
      case kRom8:
      case kRom16:
      case kCrt:
      case kZqRam:
        EXPECT_EQ(MachineEventText(event), "KERNAL reset at $FCE2");
        EXPECT_EQ(cart.mode, e.kind == kRom16 ? CartMode::k16K : CartMode::k8K);
        EXPECT_EQ(SeenAt(*m, e.address, e.body.size()), e.body) << "the program shows in the window";
        EXPECT_EQ(cart.sramRead, e.kind == kZqRam || (e.kind == kCrt && t.sram));
        break;
      case kUltimax:
        EXPECT_EQ(cart.mode, CartMode::kUltimax);
        EXPECT_EQ(SeenAt(*m, e.address, e.body.size()), e.body);
        break;
    }
    if (e.kind & (kRom8 | kRom16 | kCrt | kZqRam | kUltimax)) {
      // The ROM runs its own code: its line on the first screen row.
      if (e.kind != kUltimax) MachineRun(*m, 1'000'000, event);
      const auto codes = ScreenCodes(*m);
      const std::vector<uint8_t> line = LineOf(e.kind);
      EXPECT_EQ(std::vector<uint8_t>(codes.begin(), codes.begin() + line.size()), line);
      continue;
    }
    EXPECT_EQ(zqtest::RamAt(*m, e.address, e.body.size()), e.body) << "the program's bytes in RAM";
    EXPECT_EQ(cart.mode, CartMode::kOff);
    EXPECT_EQ(cart.registers, t.off);
    ExpectBasicState(*m, e);
  }
}

// A BASIC program whose links are not where its lines are (saved from
// another address, one into the middle of a line, one past the end)
// starts relinked as a LOAD leaves it; right links stay as they are.
TEST_P(C64MenuStart, ABasicProgramIsRelinkedWhenItsLinksAreWrong) {
  zqtest::TempDir dir;
  std::string csv;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  zqtest::WrongLinksMenu(BasicBody(), 0x0801, 0x1001, csv, files);
  const zqtest::BuiltMenu menu = zqtest::BuildMenu(dir, {GetParam().option}, csv, files);
  ASSERT_FALSE(menu.crt.empty());
  zqtest::ExpectStartsRelinked([&] { return zqtest::BootMenu(menu.crt); }, BasicBody(), 0x0801, 0xA533,
                               "BASIC run program at $A7AE");
}

INSTANTIATE_TEST_SUITE_P(Types, C64MenuStart, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<TypeCase>& info) {
                           std::string name = info.param.model;
                           name.erase(std::remove_if(name.begin(), name.end(),
                                                     [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                                      name.end());
                           return name;
                         });

}  // namespace
}  // namespace zq::machine
