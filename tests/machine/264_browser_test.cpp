// The 264 file browser on the machine, started by F1 from the menus of
// F-ROM 264 and MagicDesk 264 built with zq-builder --c16: the directory
// screen in the TED's colours, moving, paging and the drives through the
// 264's keys and drive calls, loading and starting a BASIC program and
// machine code (the exact state at each hand-over, the function key
// strings and the TED as after a reset), RUN/STOP, the files it refuses,
// and a failed LOAD after which it puts its code back, on a Plus/4 and a
// C16.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "core/byte_order.h"
#include "disk_fixtures.h"
#include "machine/drives/drive.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine_fixtures.h"
#include "support/test_support.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

using zqtest::BrowserForm;
using zqtest::DiskFile;
using zqtest::FileRow;
using zqtest::HeaderRow;
using zqtest::k264BrowserColours;
using zqtest::PressKeys;
using zqtest::PressToHandOver;

// The disk of these tests: a BASIC program at $1001, machine code at $3000,
// a SEQ file.
struct Disk264 {
  std::vector<uint8_t> basic = zqtest::BasicBody(400, 0x1001);
  std::vector<uint8_t> code = zqtest::CodeBody(0x400);
  std::vector<DiskFile> files = {
      {"hello", zqtest::Prg(0x1001, basic)},
      {"machine", zqtest::Prg(0x3000, code)},
      {"notes", zqtest::Filled(200, 0x41), "SEQ"},
  };
  std::vector<std::string> Rows() const { return zqtest::FileRows(files); }
  std::string Header() const { return HeaderRow("plus disk", "p4 2a", 8); }
  std::string Free() const { return zqtest::FreeRow(zqtest::BlocksFree(files)); }
  std::vector<uint8_t> Image(const zqtest::TempDir& dir) const { return zqtest::MakeDisk(dir, "plus disk", "p4 2a", files); }
};

zqtest::ScreenModel Screen(const Disk264& d, int highlight, const std::string& message = "") {
  return zqtest::BrowserScreen(d.Header(), d.Rows(), highlight, d.Free(), message, k264BrowserColours);
}

// What every hand-over of the browser leaves on the 264: the system ROMs,
// the function key strings RAMTAS set, SHIFT + C= free, the TED as IOINIT
// sets it (its screen cleared but for what the browser printed).
void ExpectTheMachineAsAfterItsStart(const Machine& m) {
  zqtest::Expect264SystemAsAfterItsStart(m);
  EXPECT_EQ(ScreenColoursOf(m).border, 0x6E);
  EXPECT_EQ(ScreenColoursOf(m).background, 0x71);
  for (int row = 1; row < 25; ++row) EXPECT_EQ(zqtest::ScreenRow(m, row), "") << row;
}

class Browser264 : public testing::TestWithParam<BrowserForm> {};

INSTANTIATE_TEST_SUITE_P(Forms, Browser264, testing::ValuesIn(zqtest::Browser264Forms()), zqtest::FormName);

TEST_P(Browser264, ShowsTheDirectoryAndTakesThe264sKeys) {
  zqtest::TempDir dir;
  const Disk264 disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  zqtest::ExpectBrowserScreen(*m, Screen(disk, 0), k264BrowserColours);
  EXPECT_EQ(MachineCartState(*m).model, GetParam().cartModel);
  // The function keys give their codes while it shows the directory, and
  // SHIFT + C= is locked.
  EXPECT_EQ(m->ram[0x055F], 1);
  EXPECT_EQ(m->ram[0x0567], 0x85);
  EXPECT_EQ(m->ram[0x0547] & 0x80, 0x80);
  PressKeys(*m, "DOWN,DOWN,DOWN");  // stops at the last file
  zqtest::ExpectBrowserScreen(*m, Screen(disk, 2), k264BrowserColours);
  PressKeys(*m, "UP");
  zqtest::ExpectBrowserScreen(*m, Screen(disk, 1), k264BrowserColours);
  PressKeys(*m, "F5");  // SHIFT and F2: the first screen, the first file
  zqtest::ExpectBrowserScreen(*m, Screen(disk, 0), k264BrowserColours);
  PressKeys(*m, "F7");  // SHIFT and HELP: no more screens, the last file
  zqtest::ExpectBrowserScreen(*m, Screen(disk, 2), k264BrowserColours);
  PressKeys(*m, "F3");  // drive 9: none
  zqtest::ExpectBrowserScreen(*m,
                              zqtest::BrowserScreen(std::string(32, ' ') + "DRIVE 9", {}, -1, "",
                                                    "DEVICE NOT PRESENT", k264BrowserColours),
                              k264BrowserColours);
  PressKeys(*m, "F3,F3,F3");  // 10, 11, then 8 again
  zqtest::ExpectBrowserScreen(*m, Screen(disk, 0), k264BrowserColours);
  PressKeys(*m, "DOWN,F1");  // the directory again, the highlight kept
  zqtest::ExpectBrowserScreen(*m, Screen(disk, 1), k264BrowserColours);
}

TEST_P(Browser264, RunsABasicProgramAsBasicDoes) {
  zqtest::TempDir dir;
  const Disk264 disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC run program at $8BDC");
  EXPECT_EQ(zqtest::RamAt(*m, 0x1001, disk.basic.size()), disk.basic);
  EXPECT_EQ(zqtest::RamWord(*m, 0x2B), 0x1001);                      // TXTTAB
  EXPECT_EQ(zqtest::RamWord(*m, 0x2D), 0x1001 + disk.basic.size());  // VARTAB: LOAD's end
  EXPECT_EQ(zqtest::RamWord(*m, 0x37), 0xFD00);                      // MEMSIZ
  EXPECT_EQ(zqtest::RamWord(*m, 0x3B), 0x1000);                      // TXTPTR
  EXPECT_EQ(MachineRam(*m, 0x81), 0x80);                  // RUNMOD: running
  ExpectTheMachineAsAfterItsStart(*m);
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "");
}

TEST_P(Browser264, LoadsMachineCodeAndEndsAtReadyWithItsRange) {
  zqtest::TempDir dir;
  const Disk264 disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  PressKeys(*m, "DOWN");
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $867E");
  EXPECT_EQ(zqtest::RamAt(*m, 0x3000, disk.code.size()), disk.code);
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$3000-$33FF");
  ExpectTheMachineAsAfterItsStart(*m);
  EXPECT_EQ(zqtest::RamWord(*m, 0x1001), 0);  // no BASIC program
  EXPECT_EQ(zqtest::RamWord(*m, 0x2D), 0x1003);
  EXPECT_EQ(MachineRam(*m, 0x81), 0);  // RUNMOD: direct mode
  // The cursor below the range, as PLOT reads it back.
  const zqtest::CallResult plot = zqtest::CallRoutine(*m, 0xFFF0, {0, 0, 0, true});
  ASSERT_TRUE(plot.returned);
  EXPECT_EQ(plot.x, 1);
  EXPECT_EQ(plot.y, 0);
}

// RUN/STOP: IOINIT and CINT with interrupts off, as the reset calls them,
// then READY in direct mode with an empty program and interrupts on.
TEST_P(Browser264, RunStopLeavesToReady) {
  zqtest::TempDir dir;
  const Disk264 disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  MachineSetBreakpoint(*m, 0xFF84, true);
  MachineEvent event = PressToHandOver(*m, "STOP");
  ASSERT_EQ(event.address, 0xFF84) << MachineEventText(event);
  EXPECT_EQ(m->cpu.p & kFlagI, kFlagI);
  MachineSetBreakpoint(*m, 0xFF84, false);
  MachineSetBreakpoint(*m, 0xFF81, true);
  ASSERT_EQ(MachineRun(*m, 1'000'000, event), EventKind::kBreakpoint) << MachineEventText(event);
  ASSERT_EQ(event.address, 0xFF81);
  EXPECT_EQ(m->cpu.p & kFlagI, kFlagI);
  MachineSetBreakpoint(*m, 0xFF81, false);
  ASSERT_EQ(MachineRun(*m, 1'000'000, event), EventKind::kHandOver) << MachineEventText(event);
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $867E");
  EXPECT_EQ(m->cpu.p & kFlagI, 0);
  ExpectTheMachineAsAfterItsStart(*m);
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "");
  EXPECT_EQ(zqtest::RamWord(*m, 0x1001), 0);
  EXPECT_EQ(zqtest::RamWord(*m, 0x2D), 0x1003);
  EXPECT_EQ(MachineRam(*m, 0x81), 0);  // RUNMOD: direct mode, though the browser ran under RUN
}

// Forty files: two screens of twenty, through F7 and F5.
TEST_P(Browser264, PagesThroughFortyFiles) {
  zqtest::TempDir dir;
  const std::vector<DiskFile> files = zqtest::NumberedFiles(40, 0x3000);
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "forty", "40 2a", files)}});
  ASSERT_TRUE(m);
  std::vector<std::string> first, second;
  for (int i = 0; i < 40; ++i) (i < 20 ? first : second).push_back(FileRow(files[static_cast<size_t>(i)]));
  const std::string header = HeaderRow("forty", "40 2a", 8);
  const std::string free = zqtest::FreeRow(zqtest::BlocksFree(files));
  PressKeys(*m, "DOWN,F7");
  zqtest::ExpectBrowserScreen(*m, zqtest::BrowserScreen(header, second, 1, free, "", k264BrowserColours),
                              k264BrowserColours);
  PressKeys(*m, "F5");
  zqtest::ExpectBrowserScreen(*m, zqtest::BrowserScreen(header, first, 1, free, "", k264BrowserColours),
                              k264BrowserColours);
  PressKeys(*m, "RIGHT,DOWN");  // CRSR right as F7
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $867E");
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$3000-$32B1");  // file23: 23 x 30 = 690 bytes, $2B2
}

// Files it does not start: not PRG, loading below $1000, or at or above
// the copy of its code below the top of RAM ($F300 with 64K).
TEST_P(Browser264, OnlyPrgFilesInTheFreeRamStart) {
  zqtest::TempDir dir;
  const std::vector<DiskFile> files = {
      {"notes", zqtest::Filled(300, 0x41), "SEQ"},
      {"screen", zqtest::Prg(0x0C00, zqtest::Filled(40, 0x20))},
      {"high", zqtest::Prg(0xF300, zqtest::Filled(40, 0x00))},
      {"below", zqtest::Prg(0xF2D8, zqtest::Filled(40, 0x00))},  // its last byte right below the copy
  };
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "mixed", "mx 2a", files)}});
  ASSERT_TRUE(m);
  const std::vector<std::string> rows = zqtest::FileRows(files);
  const std::string header = HeaderRow("mixed", "mx 2a", 8);
  const std::string free = zqtest::FreeRow(zqtest::BlocksFree(files));
  struct Step {
    const char* keys;
    int row;
    const char* message;
  };
  const Step steps[] = {
      {"RETURN", 0, "NOT A PRG FILE"},
      {"DOWN,RETURN", 1, "LOADS OUTSIDE THE FREE RAM"},
      {"DOWN,RETURN", 2, "LOADS OUTSIDE THE FREE RAM"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    PressKeys(*m, s.keys);
    zqtest::ExpectBrowserScreen(*m, zqtest::BrowserScreen(header, rows, s.row, free, s.message, k264BrowserColours),
                                k264BrowserColours);
  }
  PressKeys(*m, "DOWN");
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $867E");
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$F2D8-$F2FF");
}

// The BASIC program's first sector links outside the disk: its first 254
// bytes load to $1001, over the browser, then the read fails. The browser
// puts its code back from its copy (under the KERNAL's ROM with 64K, below
// MEMTOP in a C16's 16K), shows the drive's message and goes on.
TEST_P(Browser264, AFailedLoadPutsTheBrowserBack) {
  for (const uint32_t ram : {0x10000u, 0x4000u}) {
    SCOPED_TRACE(ram);
    zqtest::TempDir dir;
    const Disk264 disk;
    std::vector<uint8_t> image = disk.Image(dir);
    const zqtest::TrackSector first = zqtest::FirstSectorOf(image, zqtest::Petscii("hello"));
    const size_t at = zqtest::SectorAt(first.track, first.sector);
    ASSERT_NE(image[at], 0);  // the file has a second sector
    image[at] = 40;
    image[at + 1] = 1;
    auto m = zqtest::StartBrowser(dir, GetParam(), {{8, image}}, ram);
    ASSERT_TRUE(m);
    // The browser's code as it runs (the function key strings it found in it).
    const std::vector<uint8_t> browser =
        zqtest::ReadFile(zqtest::SourceDir() + "/image/assets/browsers/browser_264.prg");
    ASSERT_GT(browser.size(), 2u);
    const std::vector<uint8_t> running = zqtest::RamAt(*m, 0x1001, browser.size() - 2);
    EXPECT_TRUE(std::equal(browser.begin() + 2, browser.begin() + 0x400, running.begin()));
    PressKeys(*m, "RETURN");
    zqtest::ExpectBrowserScreen(*m, Screen(disk, 0, "66,ILLEGAL TRACK OR SECTOR,40,01"), k264BrowserColours);
    EXPECT_EQ(zqtest::RamAt(*m, 0x1001, browser.size() - 2), running);
    EXPECT_TRUE(m->t264->ted.romOn);  // the ROMs back after the copy
    EXPECT_EQ(m->ram[0x0567], 0x85);  // and the function keys' codes
    // It goes on: the next load works.
    PressKeys(*m, "DOWN");
    const MachineEvent event = PressToHandOver(*m, "RETURN");
    EXPECT_EQ(MachineEventText(event), "BASIC READY at $867E");
    EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$3000-$33FF");
  }
}

// On a C16 the copy sits below MEMTOP $3FF6: files must end below $3500.
TEST(Browser264C16, TheFreeRamEndsBelowTheCopy) {
  zqtest::TempDir dir;
  const std::vector<DiskFile> files = {
      {"fits", zqtest::Prg(0x34D8, zqtest::Filled(40, 0x00))},
      {"over", zqtest::Prg(0x3500, zqtest::Filled(40, 0x00))},
  };
  auto m = zqtest::StartBrowser(dir, zqtest::Browser264Forms()[1], {{8, zqtest::MakeDisk(dir, "small", "sm 2a", files)}}, 0x4000);
  ASSERT_TRUE(m);
  const std::vector<std::string> rows = zqtest::FileRows(files);
  PressKeys(*m, "DOWN,RETURN");
  zqtest::ExpectBrowserScreen(*m,
                              zqtest::BrowserScreen(HeaderRow("small", "sm 2a", 8), rows, 1,
                                                    zqtest::FreeRow(zqtest::BlocksFree(files)),
                                                    "LOADS OUTSIDE THE FREE RAM", k264BrowserColours),
                              k264BrowserColours);
  PressKeys(*m, "UP");
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $867E");
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$34D8-$34FF");
}

}  // namespace
}  // namespace zq::machine
