#include "machine/c64/pla.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/machine.h"
#include "machine/c64/c64_rom.h"
#include "machine/rom_set.h"
#include "machine_fixtures.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

// $8000 / $A000 / $D000 / $E000 for x = 7 ... 0, as the C64 shows them
// (R RAM, B BASIC, I I/O, K KERNAL, C CHAR, L ROML, H ROMH).
struct PlaRow {
  int x;
  const char* off;
  const char* k8;
  const char* k16;
};
constexpr PlaRow kRows[] = {
    {7, "RBIK", "LBIK", "LHIK"}, {6, "RRIK", "RRIK", "RHIK"}, {5, "RRIR", "RRIR", "RRIR"},
    {4, "RRRR", "RRRR", "RRRR"}, {3, "RBCK", "LBCK", "LHCK"}, {2, "RRCK", "RRCK", "RHCK"},
    {1, "RRCR", "RRCR", "RRRR"}, {0, "RRRR", "RRRR", "RRRR"},
};

Area AreaOf(char c) {
  switch (c) {
    case 'B': return Area::kBasic;
    case 'I': return Area::kIo;
    case 'K': return Area::kKernal;
    case 'C': return Area::kChar;
    case 'L': return Area::kRoml;
    case 'H': return Area::kRomh;
    case 'O': return Area::kOpen;
    default: return Area::kRam;
  }
}

// The whole 16-page map a row stands for.
PlaMap Expected(const char* row) {
  PlaMap map;
  map.fill(Area::kRam);
  map[0x8] = map[0x9] = AreaOf(row[0]);
  map[0xA] = map[0xB] = AreaOf(row[1]);
  map[0xD] = AreaOf(row[2]);
  map[0xE] = map[0xF] = AreaOf(row[3]);
  return map;
}

PlaMap UltimaxMap() {
  PlaMap map;
  map.fill(Area::kOpen);
  map[0x0] = Area::kRam;
  map[0x8] = map[0x9] = Area::kRoml;
  map[0xD] = Area::kIo;
  map[0xE] = map[0xF] = Area::kRomh;
  return map;
}

TEST(Pla, EveryPortValueAndLineState) {
  for (int value = 0; value < 256; ++value) {
    const PlaRow& row = kRows[7 - (value & 7)];
    SCOPED_TRACE(value);
    EXPECT_EQ(PlaCompute(static_cast<uint8_t>(value), CartMode::kOff), Expected(row.off));
    EXPECT_EQ(PlaCompute(static_cast<uint8_t>(value), CartMode::k8K), Expected(row.k8));
    EXPECT_EQ(PlaCompute(static_cast<uint8_t>(value), CartMode::k16K), Expected(row.k16));
    EXPECT_EQ(PlaCompute(static_cast<uint8_t>(value), CartMode::kUltimax), UltimaxMap());
  }
}

TEST(Pla, LineLevelsGiveModes) {
  EXPECT_EQ(CartModeFromLines(1, 1), CartMode::kOff);
  EXPECT_EQ(CartModeFromLines(0, 1), CartMode::k8K);
  EXPECT_EQ(CartModeFromLines(0, 0), CartMode::k16K);
  EXPECT_EQ(CartModeFromLines(1, 0), CartMode::kUltimax);
}

// What a read returns in each area, on a machine whose RAM, ROML and ROMH
// hold telltale bytes (the system ROMs: the machine's ROM set's bytes).
uint8_t Telltale(const Machine& m, Area area, uint16_t addr) {
  switch (area) {
    case Area::kRam: return static_cast<uint8_t>(addr >> 8);
    case Area::kBasic: return m.roms->c64Basic[addr - 0xA000u];
    case Area::kKernal: return m.roms->c64Kernal[addr - 0xE000u];
    case Area::kChar: return m.roms->c64Char[addr - 0xD000u];
    case Area::kIo: return 0xF0;  // $D020 after reset: colour 0, unused bits 1
    case Area::kRoml: return 0xAA;
    case Area::kRomh: return 0xBB;
    case Area::kOpen: return 0xFF;
  }
  return 0;
}

TEST(Pla, MachineReadsAndWritesFollowTheMap) {
  struct Mode {
    CartMode mode;
    uint8_t exrom, game;
  };
  const Mode modes[] = {{CartMode::kOff, 1, 1}, {CartMode::k8K, 0, 1}, {CartMode::k16K, 0, 0},
                        {CartMode::kUltimax, 1, 0}};
  const uint16_t probes[] = {0x0800, 0x1020, 0x8020, 0xA020, 0xC020, 0xD020, 0xE020};
  for (const Mode& mode : modes) {
    auto m = zqtest::MachineWith(zqtest::MakeCrt(0, mode.exrom, mode.game, 0,
                                                 {{0, 0x8000, zqtest::Rom(0xAA)}, {0, 0xA000, zqtest::Rom(0xBB)}}));
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(std::string(CartModeName(mode.mode)) + " x=" + std::to_string(x));
      for (uint16_t a : probes) m->ram[a] = static_cast<uint8_t>(a >> 8);
      m->c64->vic.reg[0x20] = 0;  // the previous round wrote the border
      m->Write(0x0000, 0xFF);  // all port bits outputs
      m->Write(0x0001, static_cast<uint8_t>(x));
      EXPECT_EQ(m->c64->map, mode.mode == CartMode::kUltimax ? UltimaxMap()
                                                         : Expected(mode.mode == CartMode::kOff ? kRows[7 - x].off
                                                                    : mode.mode == CartMode::k8K ? kRows[7 - x].k8
                                                                                                 : kRows[7 - x].k16));
      for (uint16_t a : probes) {
        const Area area = m->c64->map[a >> 12];
        EXPECT_EQ(m->Read(a), Telltale(*m, area, a)) << std::hex << a << " " << AreaName(area);
        // A write lands in RAM unless the page is I/O, open, or a ROM
        // window in Ultimax.
        m->Write(a, 0x5C);
        const bool toRam = area != Area::kIo && area != Area::kOpen &&
                           !(mode.mode == CartMode::kUltimax && (area == Area::kRoml || area == Area::kRomh));
        EXPECT_EQ(m->ram[a], toRam ? 0x5C : static_cast<uint8_t>(a >> 8)) << std::hex << a;
        if (area != Area::kRam && area != Area::kIo) {
          EXPECT_EQ(m->Read(a), Telltale(*m, area, a)) << std::hex << a;  // the ROM still shows
        }
      }
    }
  }
}

TEST(ProcessorPort, ResetStateAndReads) {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Read(0x0000), 0x00);
  EXPECT_EQ(m->Read(0x0001), 0x17);  // all inputs: pull-ups on 0-2 and 4, bit 5 low
  EXPECT_EQ(m->c64->map[0xA], Area::kBasic);
  EXPECT_EQ(m->c64->map[0xD], Area::kIo);
  EXPECT_EQ(m->c64->map[0xE], Area::kKernal);
  m->Write(0x0001, 0xE7);  // the KERNAL's order: latch first, then direction
  m->Write(0x0000, 0x2F);
  EXPECT_EQ(m->Read(0x0001), 0x37);
  m->Write(0x0001, 0x30);  // outputs 0-2 low: all RAM
  EXPECT_EQ(m->c64->map[0xE], Area::kRam);
  m->Write(0x0000, 0x28);  // bits 0-2 inputs again: pulled high
  EXPECT_EQ(m->c64->map[0xE], Area::kKernal);
  EXPECT_EQ(m->Read(0x0001), 0x37);
  const uint8_t ramAt1 = m->ram[1];
  m->Write(0x0001, 0x00);
  EXPECT_EQ(m->ram[1], ramAt1);  // the port, not RAM
}

}  // namespace
}  // namespace zq::machine
