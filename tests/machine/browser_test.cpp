// The C64 file browsers on the machine, each started from a menu built with
// zq-builder by F1: the directory screen, moving and paging, loading and
// starting a BASIC program and machine code (the exact state at each
// hand-over, the cartridge off before the file starts), RUN/STOP, the
// drives, and every fault as a message with the browser still taking keys.
// The large C64 browser and the C64 browser run from $0801 with the
// cartridge off; the cartridge forms A (ZQ-1) and B (ZQ-2, ZQ-1.5) from
// the cartridge's RAM.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "core/byte_order.h"
#include "disk_fixtures.h"
#include "machine/cartridge.h"
#include "machine/drives/drive.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "support/test_support.h"

namespace zq::machine {
namespace {

using zqtest::BrowserForm;
using zqtest::BrowserScreen;
using zqtest::DiskFile;
using zqtest::FileRow;
using zqtest::HeaderRow;
using zqtest::PressKeys;
using zqtest::PressToHandOver;
using zqtest::TestDisk;

uint16_t Word(const Machine& m, uint16_t a) { return Le16(m.ram, a); }

class Browser : public testing::TestWithParam<BrowserForm> {};

INSTANTIATE_TEST_SUITE_P(Forms, Browser, testing::ValuesIn(zqtest::BrowserForms()), zqtest::FormName);

// The expected rows of the test disk, checked once against literals worked
// out by hand from the listing's layout, so that FileRow and HeaderRow can
// serve the other tests.
TEST(BrowserRows, FollowTheListingLayout) {
  const TestDisk disk;
  const std::vector<std::string> rows = disk.Rows();
  EXPECT_EQ(rows[0], "2    \"HELLO\"            PRG");
  EXPECT_EQ(rows[1], "5    \"MACHINE\"          PRG");
  EXPECT_EQ(rows[2], "1    \"ABCDEFGHIJKLMNOP\" SEQ");
  EXPECT_EQ(rows[3], "1    \"KEPT\"             USR<");
  EXPECT_EQ(rows[4], "1    \"UNCLOSED\"        *PRG");
  EXPECT_EQ(HeaderRow("test disk", "zq 2a", 8), "\"TEST DISK       \" ZQ 2A        DRIVE 8");
  EXPECT_EQ(zqtest::FreeRow(zqtest::BlocksFree(disk.files)), "654 BLOCKS FREE.");
}

TEST_P(Browser, ShowsTheDirectoryAndMovesTheHighlight) {
  zqtest::TempDir dir;
  const TestDisk disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  const std::string header = HeaderRow("test disk", "zq 2a", 8);
  const std::string free = zqtest::FreeRow(zqtest::BlocksFree(disk.files));
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, disk.Rows(), 0, free));
  EXPECT_EQ(MachineCartState(*m).model, GetParam().cartModel);
  if (GetParam().cartridge) {  // running from the cartridge's RAM in 8K mode
    const CartState cart = MachineCartState(*m);
    EXPECT_EQ(cart.mode, CartMode::k8K);
    EXPECT_TRUE(cart.sramRead);
  } else {
    EXPECT_EQ(MachineCartState(*m).mode, CartMode::kOff);
  }

  PressKeys(*m, "DOWN,DOWN,DOWN");
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, disk.Rows(), 3, free));
  PressKeys(*m, "DOWN,DOWN,DOWN");  // stops at the last file
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, disk.Rows(), 4, free));
  PressKeys(*m, "UP");
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, disk.Rows(), 3, free));
  PressKeys(*m, "F5");  // the first screen: to the first file
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, disk.Rows(), 0, free));
}

TEST_P(Browser, RunsABasicProgramAsAfterLoadAndRun) {
  zqtest::TempDir dir;
  const TestDisk disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC run program at $A7AE");
  EXPECT_TRUE(std::equal(disk.basic.begin(), disk.basic.end(), m->ram.begin() + 0x0801));
  EXPECT_EQ(Word(*m, 0x2B), 0x0801);                                              // TXTTAB
  EXPECT_EQ(Word(*m, 0x2D), 0x0801 + disk.basic.size());                          // VARTAB: LOAD's end
  EXPECT_EQ(Word(*m, 0x37), 0xA000);                                              // MEMSIZ: no cartridge
  EXPECT_EQ(Word(*m, 0x7A), 0x0800);                                              // TXTPTR
  EXPECT_EQ(m->ram[0x0291], 0x00);                                                // SHIFT + C= switches again
  const CartState cart = MachineCartState(*m);
  EXPECT_EQ(cart.mode, CartMode::kOff);
  if (GetParam().cartridge) {
    EXPECT_TRUE(cart.locked);  // the register gone too
  }
  for (int row = 0; row < 25; ++row) EXPECT_EQ(zqtest::ScreenRow(*m, row), "") << row;  // as after a power-up
  EXPECT_EQ(ScreenColoursOf(*m).border, 14);
  EXPECT_EQ(ScreenColoursOf(*m).background, 6);
}

TEST_P(Browser, LoadsMachineCodeAndEndsAtReadyWithItsRange) {
  zqtest::TempDir dir;
  const TestDisk disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  PressKeys(*m, "DOWN");
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $A474");
  EXPECT_TRUE(std::equal(disk.code.begin(), disk.code.end(), m->ram.begin() + 0xC000));
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$C000-$C3FF");
  for (int row = 1; row < 25; ++row) EXPECT_EQ(zqtest::ScreenRow(*m, row), "") << row;
  EXPECT_EQ(m->ram[0xD6], 1);  // the cursor below the range
  EXPECT_EQ(m->ram[0xD3], 0);
  EXPECT_EQ(m->ram[0x0801], 0);  // no BASIC program
  EXPECT_EQ(m->ram[0x0802], 0);
  EXPECT_EQ(Word(*m, 0x2D), 0x0803);
  EXPECT_EQ(Word(*m, 0x37), 0xA000);
  const CartState cart = MachineCartState(*m);
  EXPECT_EQ(cart.mode, CartMode::kOff);
  if (GetParam().cartridge) {
    EXPECT_TRUE(cart.locked);
  }
}

TEST_P(Browser, RunStopLeavesToReady) {
  zqtest::TempDir dir;
  const TestDisk disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  const MachineEvent event = PressToHandOver(*m, "STOP");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $A474");
  for (int row = 0; row < 25; ++row) EXPECT_EQ(zqtest::ScreenRow(*m, row), "") << row;
  EXPECT_EQ(m->ram[0xD6], 0);
  EXPECT_EQ(Word(*m, 0x0801), 0);
  EXPECT_EQ(Word(*m, 0x2D), 0x0803);
  EXPECT_EQ(MachineCartState(*m).mode, CartMode::kOff);
}

// Forty files: two screens of twenty.
TEST_P(Browser, PagesThroughFortyFiles) {
  zqtest::TempDir dir;
  const std::vector<DiskFile> files = zqtest::NumberedFiles(40, 0xC000);
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "forty", "40 2a", files)}});
  ASSERT_TRUE(m);
  std::vector<std::string> first, second;
  for (int i = 0; i < 40; ++i) (i < 20 ? first : second).push_back(FileRow(files[static_cast<size_t>(i)]));
  const std::string header = HeaderRow("forty", "40 2a", 8);
  const std::string free = zqtest::FreeRow(zqtest::BlocksFree(files));
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, first, 0, free));

  struct Step {
    const char* keys;
    bool secondScreen;
    int row;
  };
  const Step steps[] = {
      {"F7", true, 0},          // the next screen, same row
      {"F7", true, 19},         // the last screen: the last file
      {"F5", false, 19},        // back a screen
      {"DOWN", true, 0},        // down from the last row: the next screen
      {"UP", false, 19},        // and back
      {"UP,UP,LEFT", false, 0},  // CRSR left as F5: no screen before, the first file
      {"DOWN,DOWN,RIGHT", true, 2},  // CRSR right as F7
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    PressKeys(*m, s.keys);
    zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, s.secondScreen ? second : first, s.row, free));
  }
  // The file highlighted is the one loaded.
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $A474");
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$C000-$C2B1");  // file23: 23 x 30 = 690 bytes
}

TEST_P(Browser, F3StepsThroughTheDrives) {
  zqtest::TempDir dir;
  const TestDisk disk;
  const std::vector<DiskFile> other = {{"tools", zqtest::Prg(0xC000, zqtest::Filled(600, 1))}};
  zqtest::TempDir otherDir;  // cc1541 adds to a disk that is there: one directory each
  auto m = zqtest::StartBrowser(dir, GetParam(),
                                {{8, disk.Image(dir)}, {10, zqtest::MakeDisk(otherDir, "ten", "10 2a", other)}});
  ASSERT_TRUE(m);
  PressKeys(*m, "DOWN");
  PressKeys(*m, "F3");  // drive 9: none
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(std::string(32, ' ') + "DRIVE 9", {}, -1, "", "DEVICE NOT PRESENT"));
  PressKeys(*m, "F3");  // drive 10
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(HeaderRow("ten", "10 2a", 10), {FileRow(other[0])}, 0,
                                                zqtest::FreeRow(zqtest::BlocksFree(other))));
  PressKeys(*m, "F3,F3");  // 11 (none), then 8 again
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(HeaderRow("test disk", "zq 2a", 8), disk.Rows(), 0,
                                                zqtest::FreeRow(zqtest::BlocksFree(disk.files))));
}

// The large browser's further keys: a letter or digit moves to the next
// file beginning with it (round to the first), HOME to the first file,
// SHIFT+RETURN loads without starting.
TEST(LargeBrowser, LetterHomeAndLoadOnly) {
  const BrowserForm& large = zqtest::BrowserForms()[0];
  ASSERT_TRUE(large.extras);
  zqtest::TempDir dir;
  const TestDisk disk;
  auto m = zqtest::StartBrowser(dir, large, {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  struct Step {
    const char* keys;
    int row;
  };
  const Step steps[] = {
      {"K", 3},     // KEPT
      {"H", 0},     // round to HELLO
      {"Z", 0},     // none: it stays
      {"U,M", 1},   // UNCLOSED, then MACHINE
      {"A", 2},     // ABCDEFGHIJKLMNOP
      {"HOME", 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    PressKeys(*m, s.keys);
    zqtest::ExpectBrowserScreen(*m, BrowserScreen(disk.Header(), disk.Rows(), s.row, disk.Free()));
  }
  // SHIFT+RETURN on the BASIC program: READY with the program in place.
  const MachineEvent event = PressToHandOver(*m, "LSHIFT+RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $A474");
  EXPECT_TRUE(std::equal(disk.basic.begin(), disk.basic.end(), m->ram.begin() + 0x0801));
  EXPECT_EQ(Word(*m, 0x2D), 0x0801 + disk.basic.size());
  EXPECT_EQ(Word(*m, 0x37), 0xA000);
}

// The other browsers take the letters as no key at all.
TEST(C64Browser, LettersDoNothing) {
  const BrowserForm& c64 = zqtest::BrowserForms()[1];
  ASSERT_FALSE(c64.extras);
  zqtest::TempDir dir;
  const TestDisk disk;
  auto m = zqtest::StartBrowser(dir, c64, {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  PressKeys(*m, "K,HOME");
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(disk.Header(), disk.Rows(), 0, disk.Free()));
  PressKeys(*m, "DOWN,LSHIFT+RETURN");  // SHIFT+RETURN is not RETURN
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(disk.Header(), disk.Rows(), 1, disk.Free()));
}

}  // namespace
}  // namespace zq::machine
