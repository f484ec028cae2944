// The C64 file browsers' faults, each a message on the browser's screen
// with the browser still taking keys afterwards: no drive, no disk, an
// unreadable directory, a file not found, a read error while loading (the
// drive's error channel), a file that is not PRG, a load address outside
// $0800-$CFFF, and a directory longer than the browser keeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "disk_fixtures.h"
#include "machine/drives/drive.h"
#include "machine/machine.h"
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
using zqtest::SectorAt;
using zqtest::TestDisk;

class BrowserFault : public testing::TestWithParam<BrowserForm> {};

INSTANTIATE_TEST_SUITE_P(Forms, BrowserFault, testing::ValuesIn(zqtest::BrowserForms()), zqtest::FormName);

const std::string kNoHeader = std::string(32, ' ') + "DRIVE 8";

TEST_P(BrowserFault, NoDiskIsADeviceNotPresent) {
  zqtest::TempDir dir;
  const TestDisk disk;
  const std::vector<uint8_t> image = disk.Image(dir);
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, image}});
  ASSERT_TRUE(m);
  ASSERT_EQ(MachineDetachDisk(*m, 8), 0);  // the machine's drive without a disk answers as absent
  PressKeys(*m, "F1");
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(kNoHeader, {}, -1, "", "DEVICE NOT PRESENT"));
  ASSERT_EQ(MachineAttachDisk(*m, 8, image), 0);
  PressKeys(*m, "F1");  // the disk back: read again
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(disk.Header(), disk.Rows(), 0, disk.Free()));
}

// Ten files fill a directory sector and a half; the second sector links
// back to the first. The drive gives the header and the ten files, then
// the read error.
TEST_P(BrowserFault, UnreadableDirectoryShowsWhatCameAndTheDrivesMessage) {
  zqtest::TempDir dir;
  std::vector<DiskFile> files;
  for (int i = 1; i <= 10; ++i) {
    files.push_back({"part" + std::to_string(i), zqtest::Prg(0xC000, zqtest::Filled(100, 0xEA))});
  }
  std::vector<uint8_t> image = zqtest::MakeDisk(dir, "damaged", "dd 2a", files);
  const std::vector<zqtest::TrackSector> chain = zqtest::ChainOf(image, 18, 1);
  ASSERT_EQ(chain.size(), 2u);
  const size_t second = SectorAt(chain[1].track, chain[1].sector);
  image[second] = 18;  // back to 18/1
  image[second + 1] = 1;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, image}});
  ASSERT_TRUE(m);
  const std::vector<std::string> rows = zqtest::FileRows(files);
  const std::string header = zqtest::HeaderRow("damaged", "dd 2a", 8);
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, rows, 0, "", "20,READ ERROR,18,01"));
  PressKeys(*m, "DOWN");  // it takes keys: the highlight moves, the message goes
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, rows, 1, ""));
}

TEST_P(BrowserFault, FileNotFound) {
  zqtest::TempDir dir, otherDir;
  const TestDisk disk;
  const std::vector<DiskFile> other = {{"other", zqtest::Prg(0xC000, zqtest::Filled(20, 0))}};
  const std::vector<uint8_t> otherImage = zqtest::MakeDisk(otherDir, "other disk", "od 2a", other);
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, disk.Image(dir)}});
  ASSERT_TRUE(m);
  ASSERT_EQ(MachineAttachDisk(*m, 8, otherImage), 0);  // the disk changed after the listing
  PressKeys(*m, "RETURN");  // the drive's message, and the directory of the disk now there
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(zqtest::HeaderRow("other disk", "od 2a", 8), {FileRow(other[0])}, 0,
                                                zqtest::FreeRow(zqtest::BlocksFree(other)), "62,FILE NOT FOUND,00,00"));
}

// The BASIC program's first sector links outside the disk: its first 254
// bytes load to $0801 (over the BASIC-start browser), then the read fails.
TEST_P(BrowserFault, ReadErrorWhileLoadingShowsTheErrorChannel) {
  zqtest::TempDir dir;
  const TestDisk disk;
  std::vector<uint8_t> image = disk.Image(dir);
  const zqtest::TrackSector first = zqtest::FirstSectorOf(image, zqtest::Petscii("hello"));
  const size_t at = SectorAt(first.track, first.sector);
  ASSERT_NE(image[at], 0);  // the file has a second sector
  image[at] = 40;
  image[at + 1] = 1;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, image}});
  ASSERT_TRUE(m);
  PressKeys(*m, "RETURN");
  zqtest::ExpectBrowserScreen(
      *m, BrowserScreen(disk.Header(), disk.Rows(), 0, disk.Free(), "66,ILLEGAL TRACK OR SECTOR,40,01"));
  if (GetParam().cartridge) {  // the part that came is in C64 RAM ...
    EXPECT_TRUE(std::equal(disk.basic.begin(), disk.basic.begin() + 252, m->ram.begin() + 0x0801));
  } else {  // ... where the BASIC-start browser has put its code back
    const std::vector<uint8_t> browser = zqtest::ReadFile(
        zqtest::SourceDir() + (GetParam().extras ? "/image/assets/browsers/browser_c64_large.prg"
                                                 : "/image/assets/browsers/browser_c64.prg"));
    ASSERT_GT(browser.size(), 2u);
    EXPECT_TRUE(std::equal(browser.begin() + 2, browser.end(), m->ram.begin() + 0x0801));
  }
  // It goes on: the next load works.
  PressKeys(*m, "DOWN");
  const MachineEvent event = PressToHandOver(*m, "RETURN");
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $A474");
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$C000-$C3FF");
}

TEST_P(BrowserFault, OnlyPrgFilesInTheirRangeStart) {
  zqtest::TempDir dir;
  std::vector<DiskFile> files = {
      {"notes", zqtest::Filled(300, 0x41), "SEQ"},
      {"screen", zqtest::Prg(0x0400, zqtest::Filled(40, 0x20))},
      {"io", zqtest::Prg(0xD000, zqtest::Filled(40, 0x00))},
      {"kept", zqtest::Filled(40, 0x42), "USR", true},
      {"basic page", zqtest::Prg(0x0800, zqtest::Filled(40, 0x00))},
  };
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "mixed", "mx 2a", files)}});
  ASSERT_TRUE(m);
  const std::vector<std::string> rows = zqtest::FileRows(files);
  const std::string header = zqtest::HeaderRow("mixed", "mx 2a", 8);
  const std::string free = zqtest::FreeRow(zqtest::BlocksFree(files));
  struct Step {
    const char* keys;
    int row;
    const char* message;
  };
  const Step steps[] = {
      {"RETURN", 0, "NOT A PRG FILE"},
      {"DOWN,RETURN", 1, "LOADS OUTSIDE $0800-$CFFF"},
      {"DOWN,RETURN", 2, "LOADS OUTSIDE $0800-$CFFF"},
      {"DOWN,RETURN", 3, "NOT A PRG FILE"},
      {"DOWN", 4, ""},  // a key takes the message away
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    PressKeys(*m, s.keys);
    zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, rows, s.row, free, s.message));
  }
  const MachineEvent event = PressToHandOver(*m, "RETURN");  // $0800 is in the range
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $A474");
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), "$0800-$0827");
}

// A directory longer than a 1541 makes: cc1541's directory of one file,
// then entries of the test's own in 18/1 and in a chain on tracks 30 and
// 31, 288 in all.
std::vector<uint8_t> LongDirectoryDisk(const zqtest::TempDir& dir, std::vector<DiskFile>& files) {
  files = {{"f001", zqtest::Prg(0xC000, zqtest::Filled(100, 0xEA))}};
  std::vector<uint8_t> image = zqtest::MakeDisk(dir, "long", "lo 2a", files);
  const zqtest::TrackSector data = zqtest::FirstSectorOf(image, zqtest::Petscii("f001"));
  std::vector<zqtest::TrackSector> sectors = {{18, 1}};
  for (int s = 0; s < 18; ++s) sectors.push_back({30, s});
  for (int s = 0; s < 17; ++s) sectors.push_back({31, s});
  int number = 1;
  for (size_t i = 0; i < sectors.size(); ++i) {
    const size_t at = SectorAt(sectors[i].track, sectors[i].sector);
    image[at] = static_cast<uint8_t>(i + 1 < sectors.size() ? sectors[i + 1].track : 0);
    image[at + 1] = static_cast<uint8_t>(i + 1 < sectors.size() ? sectors[i + 1].sector : 0xFF);
    for (size_t e = (i == 0 ? 1 : 0); e < 8; ++e) {
      char name[16];
      std::snprintf(name, sizeof name, "f%03d", ++number);
      uint8_t* entry = &image[at + e * 32];
      entry[2] = 0x82;  // PRG, closed
      entry[3] = static_cast<uint8_t>(data.track);
      entry[4] = static_cast<uint8_t>(data.sector);
      for (size_t c = 0; c < 16; ++c) entry[5 + c] = c < 4 ? static_cast<uint8_t>(std::toupper(name[c])) : 0xA0;
      entry[30] = 1;
      entry[31] = 0;
      files.push_back({name, files[0].bytes});
    }
  }
  return image;
}

TEST_P(BrowserFault, ADirectoryLongerThanTheListKeepsItsFirst255) {
  zqtest::TempDir dir;
  std::vector<DiskFile> files;
  const std::vector<uint8_t> image = LongDirectoryDisk(dir, files);
  ASSERT_EQ(files.size(), 288u);
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, image}});
  ASSERT_TRUE(m);
  const std::string header = zqtest::HeaderRow("long", "lo 2a", 8);
  const std::string free = zqtest::FreeRow(663);  // the BAM's count: one block in use
  auto screen = [&files](size_t firstFile, size_t count) {
    std::vector<std::string> rows;
    for (size_t i = firstFile; i < firstFile + count; ++i) rows.push_back(FileRow(files[i]));
    return rows;
  };
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, screen(0, 20), 0, free, "ONLY 255 FILES SHOWN"));
  PressKeys(*m, "F7,F7,F7,F7,F7,F7,F7,F7,F7,F7,F7,F7");  // the last screen: files 241-255
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, screen(240, 15), 0, free));
  PressKeys(*m, "F7");  // no further screen: the last file
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, screen(240, 15), 14, free));
  PressKeys(*m, "F5");
  zqtest::ExpectBrowserScreen(*m, BrowserScreen(header, screen(220, 20), 14, free));
}

}  // namespace
}  // namespace zq::machine
