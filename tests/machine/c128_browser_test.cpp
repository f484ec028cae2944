// The C128 file browser on the C128 model, started from a menu of each C128
// type built with zq-builder by F1 (RUN at $1C01, its "10 SYS 7181" run by
// the followed hand-over): the directory screen, moving, loading and
// starting a BASIC 7.0 program and machine code with the exact state at
// each hand-over, RUN/STOP, and its faults, on the C128's drive calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_fixture.h"
#include "core/byte_order.h"
#include "disk_fixtures.h"
#include "machine/drives/drive.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "support/test_support.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

using zqtest::BrowserForm;
using zqtest::BrowserScreen;
using zqtest::DiskFile;
using zqtest::FileRow;
using zqtest::PressKeys;
using zqtest::PressToHandOver;

class C128Browser : public testing::TestWithParam<BrowserForm> {};

INSTANTIATE_TEST_SUITE_P(Types, C128Browser, testing::ValuesIn(zqtest::C128BrowserForms()),
                         [](const testing::TestParamInfo<BrowserForm>& info) { return std::string(info.param.name); });

// The C128's test disk: a BASIC 7.0 program at $1C01, machine code at $3000,
// a SEQ file, a locked USR file.
struct Disk128 {
  std::vector<uint8_t> basic = zqtest::BasicBody(300, 0x1C01);
  std::vector<uint8_t> code = zqtest::CodeBody(0x200);
  std::vector<DiskFile> files = {
      {"hello", zqtest::Prg(0x1C01, basic)},
      {"machine", zqtest::Prg(0x3000, code)},
      {"abcdefghijklmnop", zqtest::Filled(200, 0x41), "SEQ"},
      {"kept", zqtest::Filled(100, 0x42), "USR", true},
  };
  std::vector<std::string> Rows() const { return zqtest::FileRows(files); }
  std::string Header() const { return zqtest::HeaderRow("c128 disk", "28 2a", 8); }
  std::string Free() const { return zqtest::FreeRow(zqtest::BlocksFree(files)); }
};

std::vector<uint8_t> RamAt(const Machine& m, uint32_t address, size_t size) {
  return std::vector<uint8_t>(m.ram.begin() + address, m.ram.begin() + address + size);
}

// The function-key strings of the reference, the lengths and F1's text.
std::vector<uint8_t> DefaultKeysStart() {
  std::vector<uint8_t> keys = {7, 6, 10, 7, 6, 4, 5, 8, 9, 5};
  const std::string f1 = "GRAPHIC";
  keys.insert(keys.end(), f1.begin(), f1.end());
  return keys;
}

TEST_P(C128Browser, ShowsTheDirectoryAndMovesTheHighlight) {
  zqtest::TempDir dir;
  const Disk128 disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "c128 disk", "28 2a", disk.files)}});
  ASSERT_TRUE(m);
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(disk.Header(), disk.Rows(), 0, disk.Free()));
  EXPECT_EQ(MachineCartState(*m).model, GetParam().cartModel);
  EXPECT_FALSE(MachineInC64Mode(*m));
  // CR $0E: the KERNAL and I/O over RAM 0; the upper-case set through VM1;
  // F1, F3, F5 and F7 as one-byte strings of their codes.
  EXPECT_EQ(m->c128->mmu.cr, 0x0E);
  EXPECT_EQ(m->ram[0x0A2C], 0x14);
  EXPECT_EQ(RamAt(*m, 0x1000, 14), (std::vector<uint8_t>{1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0x85, 0x86, 0x87, 0x88}));
  PressKeys(*m, "DOWN,DOWN,DOWN");
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(disk.Header(), disk.Rows(), 3, disk.Free()));
  PressKeys(*m, "UP");
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(disk.Header(), disk.Rows(), 2, disk.Free()));
  PressKeys(*m, "F5");
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(disk.Header(), disk.Rows(), 0, disk.Free()));
  PressKeys(*m, "F3");  // drive 9: nothing there
  zqtest::ExpectBrowserScreen(
      *m, BrowserScreen(std::string(32, ' ') + "DRIVE 9", {}, -1, "", "DEVICE NOT PRESENT"));
}

// What every start into BASIC leaves: CR $00, the function-key strings and
// the keyboard as before the browser, the screen cleared by CINT.
void ExpectBasicHandOver(const Machine& m) {
  EXPECT_EQ(m.c128->mmu.cr, 0x00);
  EXPECT_EQ(RamAt(m, 0x1000, 17), DefaultKeysStart());
  EXPECT_EQ(m.ram[0x0A2C], 0x14);
}

TEST_P(C128Browser, RunsABasicProgramAsAfterDloadAndRun) {
  zqtest::TempDir dir;
  const Disk128 disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "c128 disk", "28 2a", disk.files)}});
  ASSERT_TRUE(m);
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC run program at $AF99");
  EXPECT_EQ(RamAt(*m, 0x1C01, disk.basic.size()), disk.basic);
  EXPECT_EQ(Le16(m->ram, 0x2D), 0x1C01);                        // TXTTAB
  EXPECT_EQ(Le16(m->ram, 0x1210), 0x1C01 + disk.basic.size());  // TEXT_TOP: the load's end
  ExpectBasicHandOver(*m);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(zqtest::ScreenRow(*m, row), "") << row;
  EXPECT_EQ(MachineCartState(*m).model, GetParam().cartModel);
}

TEST_P(C128Browser, LoadsMachineCodeAndEndsAtReadyWithItsRange) {
  zqtest::TempDir dir;
  const Disk128 disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "c128 disk", "28 2a", disk.files)}});
  ASSERT_TRUE(m);
  PressKeys(*m, "DOWN");
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $4D37");
  EXPECT_EQ(RamAt(*m, 0x3000, disk.code.size()), disk.code);
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$3000-$31FF");
  for (int row = 1; row < 25; ++row) EXPECT_EQ(zqtest::ScreenRow(*m, row), "") << row;
  EXPECT_EQ(m->ram[0x1C01], 0);  // an empty text
  EXPECT_EQ(m->ram[0x1C02], 0);
  EXPECT_EQ(Le16(m->ram, 0x1210), 0x1C03);
  ExpectBasicHandOver(*m);
}

TEST_P(C128Browser, RunStopLeavesToReady) {
  zqtest::TempDir dir;
  const Disk128 disk;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "c128 disk", "28 2a", disk.files)}});
  ASSERT_TRUE(m);
  const MachineEvent event = PressToHandOver(*m, "STOP");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $4D37");
  for (int row = 0; row < 25; ++row) EXPECT_EQ(zqtest::ScreenRow(*m, row), "") << row;
  EXPECT_EQ(Le16(m->ram, 0x1C01), 0);
  EXPECT_EQ(Le16(m->ram, 0x1210), 0x1C03);
  ExpectBasicHandOver(*m);
}

// The BASIC program's first sector links outside the disk: its first 254
// bytes load to $1C01 over the browser, which puts its code back, shows the
// drive's error channel, and goes on.
TEST_P(C128Browser, AReadErrorWhileLoadingShowsTheErrorChannelAndTheCodeComesBack) {
  zqtest::TempDir dir;
  const Disk128 disk;
  std::vector<uint8_t> image = zqtest::MakeDisk(dir, "c128 disk", "28 2a", disk.files);
  const zqtest::TrackSector first = zqtest::FirstSectorOf(image, zqtest::Petscii("hello"));
  const size_t at = zqtest::SectorAt(first.track, first.sector);
  ASSERT_NE(image[at], 0);
  image[at] = 40;
  image[at + 1] = 1;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, image}});
  ASSERT_TRUE(m);
  PressKeys(*m, "RETURN");
  zqtest::ExpectBrowserScreen(
      *m, BrowserScreen(disk.Header(), disk.Rows(), 0, disk.Free(), "66,ILLEGAL TRACK OR SECTOR,40,01"));
  const std::vector<uint8_t> browser =
      zqtest::ReadFile(zqtest::SourceDir() + "/image/assets/browsers/browser_c128.prg");
  ASSERT_GT(browser.size(), 2u);
  EXPECT_TRUE(std::equal(browser.begin() + 2, browser.end(), m->ram.begin() + 0x1C01));
  PressKeys(*m, "DOWN");
  EXPECT_EQ(MachineEventText(PressToHandOver(*m, "RETURN")), "BASIC READY at $4D37");
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$3000-$31FF");
}

TEST_P(C128Browser, OnlyPrgFilesInTheC128sRangeStart) {
  zqtest::TempDir dir;
  const std::vector<DiskFile> files = {
      {"notes", zqtest::Filled(300, 0x41), "SEQ"},
      {"c64 basic", zqtest::Prg(0x0801, zqtest::Filled(40, 0x00))},
      {"high", zqtest::Prg(0xC000, zqtest::Filled(40, 0x00))},
      {"top", zqtest::Prg(0xBF00, zqtest::Filled(40, 0x00))},
  };
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "mixed", "mx 2a", files)}});
  ASSERT_TRUE(m);
  const std::vector<std::string> rows = zqtest::FileRows(files);
  const std::string header = zqtest::HeaderRow("mixed", "mx 2a", 8);
  const std::string free = zqtest::FreeRow(zqtest::BlocksFree(files));
  const struct {
    const char* keys;
    int row;
    const char* message;
  } steps[] = {
      {"RETURN", 0, "NOT A PRG FILE"},
      {"DOWN,RETURN", 1, "LOADS OUTSIDE $1C00-$BFFF"},
      {"DOWN,RETURN", 2, "LOADS OUTSIDE $1C00-$BFFF"},
      {"DOWN", 3, ""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.keys);
    PressKeys(*m, s.keys);
    zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, rows, s.row, free, s.message));
  }
  EXPECT_EQ(MachineEventText(PressToHandOver(*m, "RETURN")), "BASIC READY at $4D37");
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$BF00-$BF27");
}

}  // namespace
}  // namespace zq::machine
