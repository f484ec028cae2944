// What every browser (the C64's forms, the C128's, the 264's) refuses or
// ends, each with its message on the browser's screen and the browser going
// on: a file that would pass the end of the free RAM (refused before a byte
// lands when even the fewest bytes its blocks hold do not fit, else
// stopped where the rest would pass the end), a file too short to hold a
// byte after its load address, RUN/STOP during a load; names the drive
// cannot be asked for as they stand (loaded by a pattern with '?' that the
// drive matches to that file alone, else refused); damaged directories (a
// 0 in a name, a directory chained into the BAM). And the joystick.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "disk_fixtures.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_codes.h"
#include "support/test_support.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

using zqtest::BrowserForm;
using zqtest::BrowserRoom;
using zqtest::DiskFile;
using zqtest::PressKeys;
using zqtest::PressToHandOver;

class BrowserBounds : public testing::TestWithParam<BrowserForm> {
 protected:
  const BrowserRoom& Room() const { return zqtest::RoomOf(GetParam().model); }
  const zqtest::BrowserColours& Colours() const {
    return GetParam().model == Model::k264 ? zqtest::k264BrowserColours : zqtest::kC64BrowserColours;
  }
  // The browser's screen for `files` on the disk "bounds", ID "bo 2a".
  zqtest::ScreenModel Screen(const std::vector<DiskFile>& files, int highlight, const std::string& message,
                             const std::string& free) const {
    return zqtest::BrowserScreen(zqtest::HeaderRow("bounds", "bo 2a", 8), zqtest::FileRows(files), highlight, free,
                                 message, Colours());
  }
  zqtest::ScreenModel Screen(const std::vector<DiskFile>& files, int highlight, const std::string& message) const {
    return Screen(files, highlight, message, zqtest::FreeRow(zqtest::BlocksFree(files)));
  }
  void Expect(const Machine& m, const zqtest::ScreenModel& screen) const {
    zqtest::ExpectBrowserScreen(m, screen, Colours());
  }
};

INSTANTIATE_TEST_SUITE_P(Forms, BrowserBounds, testing::ValuesIn(zqtest::AllBrowserForms()), zqtest::FormName);

std::vector<uint8_t> Ram(const Machine& m, uint32_t from, uint32_t to) {
  return std::vector<uint8_t>(m.ram.begin() + from, m.ram.begin() + to);
}

// "DOWN" `count` times, then `last`.
std::string Down(int count, const std::string& last) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "DOWN,";
  return keys + last;
}

// The files of a disk made with other names (cc1541 takes no name as it
// is), then each entry's name set to the file's bytes: the image.
std::vector<uint8_t> DiskWithNames(const zqtest::TempDir& dir, const std::vector<DiskFile>& files) {
  std::vector<DiskFile> plain = files;
  for (size_t i = 0; i < plain.size(); ++i) plain[i].name = "n" + std::to_string(i);
  std::vector<uint8_t> image = zqtest::MakeDisk(dir, "bounds", "bo 2a", plain);
  for (const zqtest::TrackSector& ts : zqtest::ChainOf(image, 18, 1)) {
    for (size_t e = 0; e < 8; ++e) {
      uint8_t* entry = &image[zqtest::SectorAt(ts.track, ts.sector) + e * 32];
      for (size_t i = 0; i < plain.size(); ++i) {
        const std::vector<uint8_t> placeholder = zqtest::Petscii(plain[i].name);
        if (entry[2] == 0 || !std::equal(placeholder.begin(), placeholder.end(), entry + 5) ||
            (placeholder.size() < 16 && entry[5 + placeholder.size()] != 0xA0)) {
          continue;
        }
        const std::vector<uint8_t> name = zqtest::Petscii(files[i].name);
        for (size_t c = 0; c < 16; ++c) entry[5 + c] = c < name.size() ? name[c] : 0xA0;
      }
    }
  }
  return image;
}

// The end of the free RAM: a file refused before a byte lands leaves the
// RAM from the browser's own to a page past the end as it was; one whose
// blocks can hold few enough bytes loads up to the end and no further.
TEST_P(BrowserBounds, LoadsThatWouldPassTheEndOfTheFreeRam) {
  const BrowserRoom& room = Room();
  const uint16_t lastPage = static_cast<uint16_t>(room.limit - 0x100);
  struct Case {
    const char* name;
    uint16_t at;
    size_t size;  // bytes after the load address
    bool stopped;
  };
  const Case cases[] = {
      {"basic", room.basicStart, 60000, false},                                  // 237 blocks
      {"below", static_cast<uint16_t>(room.limit - 0x1000), 20000, false},       // 79 blocks: past $FFFF on the C64
      {"three", lastPage, 600, false},  // 3 blocks: 2 x 254 + 1 - 2 = 507 bytes at the least
      {"two", lastPage, 300, true},     // 2 blocks: 253 at the least, which fit; the load stops at the end
      {"fits", lastPage, 256, false},   // its last byte the one before the end
  };
  zqtest::TempDir dir;
  std::vector<DiskFile> files;
  std::vector<std::vector<uint8_t>> bodies;
  for (const Case& c : cases) {
    bodies.push_back(zqtest::CodeBody(c.size));
    files.push_back({c.name, zqtest::Prg(c.at, bodies.back())});
  }
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "bounds", "bo 2a", files)}});
  ASSERT_TRUE(m);
  const uint32_t past = room.limit + 0x100u;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::vector<uint8_t> before = Ram(*m, room.ownEnd, past);
    PressKeys(*m, i == 0 ? "RETURN" : "DOWN,RETURN");
    Expect(*m, Screen(files, i, room.outside));
    std::vector<uint8_t> after = Ram(*m, room.ownEnd, past);
    if (cases[i].stopped) {  // the bytes up to the end came, nothing past it
      const size_t at = lastPage - room.ownEnd;
      EXPECT_TRUE(std::equal(bodies[i].begin(), bodies[i].begin() + 0x100, after.begin() + static_cast<std::ptrdiff_t>(at)));
      std::copy(before.begin() + static_cast<std::ptrdiff_t>(at), before.begin() + static_cast<std::ptrdiff_t>(at) + 0x100,
                after.begin() + static_cast<std::ptrdiff_t>(at));
    }
    EXPECT_EQ(after, before);
  }
  PressKeys(*m, "DOWN");
  EXPECT_EQ(MachineEventText(PressToHandOver(*m, "RETURN")), room.ready);
  EXPECT_EQ(Ram(*m, lastPage, room.limit), bodies[4]);
  char range[16];
  std::snprintf(range, sizeof range, "$%04X-$%04X", lastPage, room.limit - 1);
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), range);
}

TEST_P(BrowserBounds, FilesWithNothingAfterTheLoadAddressAreTooShort) {
  zqtest::TempDir dir;
  const std::vector<DiskFile> files = {
      {"one byte", {0x12}},
      {"address only", zqtest::Prg(static_cast<uint16_t>(Room().limit - 0x1000), {})},
      {"code", zqtest::Prg(static_cast<uint16_t>(Room().limit - 0x1000), zqtest::Filled(10, 0xEA))},
  };
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "bounds", "bo 2a", files)}});
  ASSERT_TRUE(m);
  PressKeys(*m, "RETURN");
  Expect(*m, Screen(files, 0, "FILE TOO SHORT"));
  PressKeys(*m, "DOWN,RETURN");
  Expect(*m, Screen(files, 1, "FILE TOO SHORT"));
  PressKeys(*m, "DOWN");
  EXPECT_EQ(MachineEventText(PressToHandOver(*m, "RETURN")), Room().ready);
}

// RUN/STOP while the bytes come: "BREAK", the browser's code back where
// the file overwrote it, and it goes on.
TEST_P(BrowserBounds, RunStopEndsALoad) {
  const BrowserRoom& room = Room();
  zqtest::TempDir dir;
  const std::vector<uint8_t> body = zqtest::CodeBody(30000);
  const std::vector<DiskFile> files = {{"long", zqtest::Prg(room.basicStart, body)},
                                       {"short", zqtest::Prg(room.basicStart, zqtest::BasicBody(100, room.basicStart))}};
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "bounds", "bo 2a", files)}});
  ASSERT_TRUE(m);
  const std::vector<uint8_t> code = Ram(*m, room.basicStart, room.codeEnd);  // the code as it runs
  PressKeys(*m, "RETURN,STOP:400000");
  Expect(*m, Screen(files, 0, "BREAK"));
  const uint16_t reached = static_cast<uint16_t>(MachinePeek(*m, room.model == Model::k264 ? 0x9D : 0xAE) |
                                                 (MachinePeek(*m, room.model == Model::k264 ? 0x9E : 0xAF) << 8));
  EXPECT_GT(reached, room.basicStart);  // the load had begun, and ended early
  EXPECT_LT(reached, room.basicStart + body.size());
  if (!GetParam().cartridge) {
    EXPECT_EQ(Ram(*m, room.basicStart, room.codeEnd), code);
  }
  PressKeys(*m, "DOWN");
  Expect(*m, Screen(files, 1, ""));
}

// Names CBM DOS reads as syntax: each file loads by a pattern the drive
// matches to it alone ('?' for the quote, '#', '$', '*', '+', ',', ':' to
// '@' and for a code below $20, which the listing shows as '?'), or is
// refused when no pattern can single it out; the literal names around them
// are what a request of the name as it stands would have loaded.
TEST_P(BrowserBounds, NamesLoadByAPatternOfThatFileAlone) {
  const uint16_t at = static_cast<uint16_t>(Room().limit - 0x1000);
  const std::vector<std::string> names = {
      "ABC",       // "A*" as it stands would load this one
      "A*",        //
      "XY",        // "0:XY" as it stands: the drive takes "0:" as the drive
      "0:XY",      //
      "*",         // "*" as it stands: the first file
      "QU",        // the name cut at its quote, as before
      "QU\"T",     //
      "CD",        // "CD,E" as it stands: "CD" of type E
      "CD,E",      //
      "M?N",       // its pattern matches MON too: refused
      "MON",       //
      std::string("N\0M", 3),  // shown and asked for as "N?M"
      "$X",        // "$X" as it stands: the directory
      "",          // no name to ask for: refused
  };
  const std::vector<bool> refused = {false, false, false, false, false, false, false,
                                     false, false, true,  false, false, false, true};
  std::vector<DiskFile> files;
  for (size_t i = 0; i < names.size(); ++i) {
    files.push_back({names[i], zqtest::Prg(at, zqtest::Filled(20 + i, static_cast<uint8_t>(0x30 + i)))});
  }
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    zqtest::TempDir dir;
    auto m = zqtest::StartBrowser(dir, GetParam(), {{8, DiskWithNames(dir, files)}});
    ASSERT_TRUE(m);
    if (i == 0) Expect(*m, Screen(files, 0, ""));  // a 0 in a name does not end the listing
    const int down = static_cast<int>(i);
    if (refused[i]) {
      PressKeys(*m, Down(down, "RETURN"));
      Expect(*m, Screen(files, down, "AMBIGUOUS NAME"));
      continue;
    }
    if (down > 0) PressKeys(*m, Down(down - 1, "DOWN"));
    EXPECT_EQ(MachineEventText(PressToHandOver(*m, "RETURN")), Room().ready);
    const std::vector<uint8_t> body = zqtest::Filled(20 + i, static_cast<uint8_t>(0x30 + i));
    EXPECT_EQ(Ram(*m, at, at + body.size()), body);
    char range[16];
    std::snprintf(range, sizeof range, "$%04X-$%04X", at, static_cast<unsigned>(at + body.size() - 1));
    EXPECT_EQ(zqtest::ScreenRow(*m, 0), range);
  }
}

// A 0 in a name (in the first directory sector) ends neither the listing
// nor a drive error that comes after it: the second sector links back to
// the first. The files listed load all the same.
TEST_P(BrowserBounds, AZeroInANameKeepsTheRestOfTheListing) {
  zqtest::TempDir dir;
  const uint16_t at = static_cast<uint16_t>(Room().limit - 0x1000);
  std::vector<DiskFile> files;
  for (int i = 1; i <= 10; ++i) files.push_back({"part" + std::to_string(i), zqtest::Prg(at, {0xEA})});
  files[2].name = std::string("pa\0t3", 5);
  std::vector<uint8_t> image = DiskWithNames(dir, files);
  const std::vector<zqtest::TrackSector> chain = zqtest::ChainOf(image, 18, 1);
  ASSERT_EQ(chain.size(), 2u);
  const size_t second = zqtest::SectorAt(chain[1].track, chain[1].sector);
  image[second] = 18;
  image[second + 1] = 1;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, image}});
  ASSERT_TRUE(m);
  Expect(*m, Screen(files, 0, "20,READ ERROR,18,01", ""));
  PressKeys(*m, "DOWN,DOWN");
  EXPECT_EQ(MachineEventText(PressToHandOver(*m, "RETURN")), Room().ready);
  char range[16];
  std::snprintf(range, sizeof range, "$%04X-$%04X", at, at);
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), range);
}

// The screen code the browser shows for a PETSCII code (the upper-case
// set): $00-$1F reversed $80-$9F, $20-$3F as they are, $40-$5F and $C0-$DF
// less $40 and $80, $60-$7F and $E0-$FE less $20 and $80, $80-$9F reversed
// $C0-$DF, $A0-$BF less $40, $FF pi ($5E).
uint8_t ScreenCodeOf(uint8_t c) {
  static const uint8_t kAdd[8] = {0x80, 0x00, 0xC0, 0xE0, 0x40, 0xC0, 0x80, 0x80};
  if (c == 0xFF) c = 0xDE;
  return static_cast<uint8_t>(c + kAdd[c >> 5]);
}

// A directory whose last sector links to the BAM: the drive lists the BAM's
// bytes as eight entries (those whose type byte is not 0), and the BAM's
// own link back to 18/1 is the loop it ends with.
TEST_P(BrowserBounds, ADirectoryChainedIntoTheBamEndsWithTheLoopError) {
  zqtest::TempDir dir;
  std::vector<DiskFile> files = {{"alpha", zqtest::Prg(0x3000, {1})}, {"beta", zqtest::Prg(0x3000, {2})}};
  std::vector<uint8_t> image = zqtest::MakeDisk(dir, "bounds", "bo 2a", files);
  const size_t dir1 = zqtest::SectorAt(18, 1);
  ASSERT_EQ(image[dir1], 0);  // one directory sector
  image[dir1] = 18;
  image[dir1 + 1] = 0;
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, image}});
  ASSERT_TRUE(m);
  // The rows of the BAM's entries as the listing gives them: the number of
  // blocks, a blank, blanks to four columns, the name in quotes (up to its
  // first $A0, codes below $20 as '?'), blanks to sixteen, "*" for an entry
  // not closed, the type's letters, "<" when locked.
  const char* kTypes[] = {"DEL", "SEQ", "PRG", "USR", "REL", "???", "???", "???"};
  const size_t bam = zqtest::SectorAt(18, 0);
  std::vector<std::vector<uint8_t>> bamRows;
  for (size_t e = 0; e < 8; ++e) {
    const uint8_t* entry = &image[bam + e * 32];
    if (entry[2] == 0) continue;
    const std::string blocks = std::to_string(entry[30] | (entry[31] << 8));
    std::vector<uint8_t> row(blocks.begin(), blocks.end());
    row.push_back(' ');
    row.insert(row.end(), blocks.size() < 4 ? 4 - blocks.size() : 0, ' ');
    row.push_back('"');
    size_t length = 0;
    while (length < 16 && entry[5 + length] != 0xA0) {
      row.push_back(entry[5 + length] < 0x20 ? '?' : entry[5 + length]);
      ++length;
    }
    row.push_back('"');
    row.insert(row.end(), 16 - length, ' ');
    row.push_back((entry[2] & 0x80) ? ' ' : '*');
    row.insert(row.end(), kTypes[entry[2] & 7], kTypes[entry[2] & 7] + 3);
    if (entry[2] & 0x40) row.push_back('<');
    bamRows.push_back(row);
  }
  ASSERT_FALSE(bamRows.empty());
  zqtest::ScreenModel want = zqtest::BrowserScreen(zqtest::HeaderRow("bounds", "bo 2a", 8), zqtest::FileRows(files),
                                                   0, "", "20,READ ERROR,18,01", Colours());
  for (size_t r = 0; r < bamRows.size(); ++r) {
    const int screenRow = 2 + static_cast<int>(files.size() + r);
    for (size_t c = 0; c < bamRows[r].size() && c < 30; ++c) {
      const uint8_t code = ScreenCodeOf(bamRows[r][c]);
      want.Put(screenRow, static_cast<int>(c), std::string(1, ScreenCodeToAscii(code, Charset::kUpperGraphics)),
               Colours().file, (code & 0x80) != 0);
    }
  }
  Expect(*m, want);
}

// The joystick, on every form (the cartridge forms' too): its directions
// as the cursor keys, at once, again after 24 jiffies and every 6 after
// that while held; fire as RETURN; at rest nothing.
class BrowserJoystick : public testing::TestWithParam<BrowserForm> {};

INSTANTIATE_TEST_SUITE_P(Forms, BrowserJoystick, testing::ValuesIn(zqtest::AllBrowserForms()), zqtest::FormName);

// The highlighted file of a disk of NumberedFiles: "FILEnn" on the reversed row.
int Highlighted(const Machine& m) {
  const auto codes = ScreenCodes(m);
  for (int row = 2; row < 22; ++row) {
    if (!(codes[row * 40] & 0x80)) continue;
    const std::string text = zqtest::ScreenRow(m, row);
    const size_t at = text.find("\"FILE");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 5, 2)) - 1;
  }
  return -1;
}

TEST_P(BrowserJoystick, DirectionsActAsTheCursorKeysAndFireLoads) {
  const BrowserRoom& room = zqtest::RoomOf(GetParam().model);
  const uint16_t at = static_cast<uint16_t>(room.limit - 0x1000);
  zqtest::TempDir dir;
  const std::vector<DiskFile> files = zqtest::NumberedFiles(25, at);
  auto m = zqtest::StartBrowser(dir, GetParam(), {{8, zqtest::MakeDisk(dir, "joy", "jo 2a", files)}});
  ASSERT_TRUE(m);
  MachineEvent event;
  for (const uint64_t rest = m->cpu.cycles + 1'000'000; m->cpu.cycles < rest;) MachineRun(*m, 20'000, event);  // at rest: nothing
  EXPECT_TRUE(zqtest::Waiting(event));
  EXPECT_EQ(Highlighted(*m), 0);
  PressKeys(*m, "JOY2DOWN:60000");  // a short push: one step
  EXPECT_EQ(Highlighted(*m), 1);
  // Held for 45 jiffies (or 46, as the clock ticks): at once, then at 24,
  // 30, 36 and 42.
  ASSERT_EQ(MachinePressKey(*m, "JOY2DOWN", 0), 0);
  const uint8_t start = MachinePeek(*m, room.jiffy);
  const uint64_t end = m->cpu.cycles + 10'000'000;
  while (static_cast<uint8_t>(MachinePeek(*m, room.jiffy) - start) < 45 && m->cpu.cycles < end) {
    MachineRun(*m, 1'000, event);
  }
  ASSERT_LE(static_cast<uint8_t>(MachinePeek(*m, room.jiffy) - start), 46) << MachineEventText(event);
  ASSERT_EQ(MachineReleaseKey(*m, "JOY2DOWN"), 0);
  zqtest::RunUntilWaiting(*m);
  EXPECT_EQ(Highlighted(*m), 6);
  PressKeys(*m, "JOY2RIGHT:60000");  // the next screen: at most the last file
  EXPECT_EQ(Highlighted(*m), 24);
  PressKeys(*m, GetParam().model == Model::k264 ? "JOY1LEFT:60000" : "JOY2LEFT:60000");
  EXPECT_EQ(Highlighted(*m), 4);
  PressKeys(*m, "JOY2UP:60000");
  EXPECT_EQ(Highlighted(*m), 3);
  EXPECT_EQ(MachineEventText(PressToHandOver(*m, "JOY2FIRE:60000")), room.ready);
  char range[16];
  std::snprintf(range, sizeof range, "$%04X-$%04X", at, static_cast<unsigned>(at + files[3].bytes.size() - 3));
  EXPECT_EQ(zqtest::ScreenRow(*m, 0), range);
}

}  // namespace
}  // namespace zq::machine
