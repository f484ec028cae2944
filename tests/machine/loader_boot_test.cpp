// The CRT files zq-builder writes, booted on the machine: each cartridge
// type's loader starts, shows its title centred on row 12 of a cleared
// white-on-black screen with a dark grey border, and waits in a `JMP *`.
// EasyFlash comes up in Ultimax, switches to 16K and hands over through the
// KERNAL reset, which ends the run; resuming goes on to the CBM80 start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/byte_order.h"
#include "machine/machine.h"
#include "machine/rom_points.h"
#include "machine/screen.h"
#include "support/test_support.h"

namespace zq::machine {
namespace {

constexpr uint64_t kBootCycles = 3'000'000;  // RAMTAS and CINT take about 2.2M

// A one-entry menu built for a cartridge type; the CRT file's bytes.
std::vector<uint8_t> BuildCrt(const std::string& typeOption) {
  zqtest::TempDir dir;
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\n!Test\n{B}Border;BIN;b.prg;SYS $C000\n");
  std::vector<uint8_t> code(32, 0xEA);
  code.push_back(0x60);
  zqtest::WriteFile(dir.File("b.prg"), zqtest::Prg(0xC000, code));
  const zqtest::RunResult r = zqtest::RunBuilder({typeOption, "-m", "menu.csv"}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  return zqtest::ReadFile(dir.File("menu.crt"));
}

// The screen a loader leaves: blank but for `title` centred on row 12.
std::vector<std::string> TitleScreen(const std::string& title) {
  std::vector<std::string> screen(25, std::string(40, ' '));
  screen[12].replace((40 - title.size()) / 2, title.size(), title);
  return screen;
}

void ExpectTitle(const Machine& m, const std::string& title) {
  EXPECT_EQ(ScreenText(m), TitleScreen(title));
  EXPECT_EQ(ScreenLayout(m).charset, Charset::kUpperGraphics);
  const ScreenColours colours = ScreenColoursOf(m);
  EXPECT_EQ(colours.border, 11);
  EXPECT_EQ(colours.background, 0);
  for (int cell = 0; cell < kScreenCells; ++cell) ASSERT_EQ(colours.cells[cell], 1) << cell;
  // Waiting: a jump to itself, in the cartridge's ROM at $8000.
  const uint16_t pc = m.cpu.pc;
  EXPECT_GE(pc, 0x8000);
  EXPECT_LT(pc, 0xA000);
  EXPECT_EQ(MachinePeek(m, pc), 0x4C);
  EXPECT_EQ(MachinePeek(m, pc + 1) | MachinePeek(m, pc + 2) << 8, pc);
}

TEST(LoaderBoot, EachCartridgeTypeBootsToItsTitle) {
  struct Case {
    const char* option;
    const char* model;
    CartMode mode;
    uint32_t crtBank;  // the CRT bank showing at power-up
    const char* title;
  };
  const Case cases[] = {
      {"-1", "ZQ-1", CartMode::k16K, 0, "ZQ-1 LOADER"},
      {"-2", "ZQ-2", CartMode::k16K, 0, "ZQ-2 LOADER"},
      {"-5", "ZQ-1.5", CartMode::k16K, 0, "ZQ-2 LOADER"},  // ZQ-1.5 runs the ZQ-2 loader
      {"-7", "Hucky-64K", CartMode::k8K, 7, "HUCKY-64K LOADER"},  // banks stored reversed
      {"-8", "MagicDesk", CartMode::k8K, 0, "MAGICDESK LOADER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    std::unique_ptr<Machine> m;
    ASSERT_EQ(MachineNew(m), 0);
    ASSERT_EQ(MachineAttachCrt(*m, BuildCrt(c.option)), 0);
    EXPECT_EQ(m->cpu.pc, kKernalReset);
    const CartState power = MachineCartState(*m);
    EXPECT_EQ(power.model, c.model);
    EXPECT_EQ(power.mode, c.mode);
    EXPECT_EQ(power.bank, 0u);
    EXPECT_EQ(power.crtBank, c.crtBank);
    MachineEvent event;
    ASSERT_EQ(MachineRun(*m, kBootCycles, event), EventKind::kCycles) << MachineEventText(event);
    ExpectTitle(*m, c.title);
    EXPECT_EQ(MachineCartState(*m).mode, c.mode);
  }
}

TEST(LoaderBoot, EasyFlashHandsOverThroughTheKernalReset) {
  std::unique_ptr<Machine> m;
  ASSERT_EQ(MachineNew(m), 0);
  ASSERT_EQ(MachineAttachCrt(*m, BuildCrt("-9")), 0);
  EXPECT_EQ(MachineCartState(*m).mode, CartMode::kUltimax);
  // The reset vector comes from bank 0's ROMH and points into ROML.
  EXPECT_EQ(m->cpu.pc, MachinePeek(*m, 0xFFFC) | MachinePeek(*m, 0xFFFD) << 8);
  EXPECT_GE(m->cpu.pc, 0x8000);
  EXPECT_LT(m->cpu.pc, 0xA000);

  MachineEvent event;
  ASSERT_EQ(MachineRun(*m, kBootCycles, event), EventKind::kHandOver) << MachineEventText(event);
  EXPECT_EQ(MachineEventText(event), "KERNAL reset at $FCE2");
  EXPECT_EQ(event.address, kKernalReset);
  EXPECT_EQ(m->cpu.pc, kKernalReset);
  // The state at the hand-over: 16K on bank 0, the port set, the CBM80
  // header visible at $8000 for the KERNAL to find.
  const CartState cart = MachineCartState(*m);
  EXPECT_EQ(cart.mode, CartMode::k16K);
  EXPECT_EQ(cart.bank, 0u);
  EXPECT_EQ(m->Read(0x0001), 0x37);
  EXPECT_EQ(m->cpu.sp, 0xFF);
  EXPECT_TRUE(m->cpu.p & kFlagI);
  const uint8_t cbm80[] = {0xC3, 0xC2, 0xCD, 0x38, 0x30};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MachinePeek(*m, 0x8004 + i), cbm80[i]) << i;
  const uint16_t coldStart = MachinePeek(*m, 0x8000) | MachinePeek(*m, 0x8001) << 8;

  // Resuming runs the KERNAL reset, which starts the cartridge through its
  // CBM80 cold-start vector, as the KERNAL leaves the machine there.
  MachineSetBreakpoint(*m, coldStart, true);
  ASSERT_EQ(MachineRun(*m, kBootCycles, event), EventKind::kBreakpoint) << MachineEventText(event);
  EXPECT_EQ(event.address, coldStart);
  EXPECT_EQ(m->cpu.sp, 0xFF);
  EXPECT_TRUE(m->cpu.p & kFlagI);
  EXPECT_FALSE(m->cpu.p & kFlagD);
  MachineSetBreakpoint(*m, coldStart, false);

  ASSERT_EQ(MachineRun(*m, kBootCycles, event), EventKind::kCycles) << MachineEventText(event);
  ExpectTitle(*m, "EASYFLASH LOADER");
  EXPECT_EQ(MachineCartState(*m).mode, CartMode::k16K);
  EXPECT_EQ(Le16(m->ram, 0x0283), 0x8000);  // RAMTAS stopped at ROML
}

}  // namespace
}  // namespace zq::machine
