// The D64 reader: geometry, image sizes, the BAM, the directory chain and
// file chains, and damaged images that must end in an error result.
#include "machine/drives/d64.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "disk_fixtures.h"

namespace zq::machine {
namespace {

using zqtest::SectorAt;

TEST(D64, TrackAndSectorGiveTheOffset) {
  struct Case {
    int track, sector;
    int rc;
    size_t offset;  // when rc is 0
  };
  // The pairs sit at the edges of the four zones: 21 sectors on tracks 1 to 17, 19 on 18 to 24, 18
  // on 25 to 30 and 17 on 31 to 35. So 17 * 21 = 357 sectors come before track 18 and 357 + 7 * 19
  // = 490 before track 25: 24/18 is sector 489 of the image and 25/0 follows it as 490.
  const Case cases[] = {
      {1, 0, 0, 0},
      {1, 20, 0, 20 * 256},
      {2, 0, 0, 21 * 256},
      {17, 20, 0, (16 * 21 + 20) * 256},
      {18, 0, 0, 357 * 256},
      {18, 18, 0, (357 + 18) * 256},
      {24, 18, 0, (357 + 6 * 19 + 18) * 256},
      {25, 0, 0, (357 + 7 * 19) * 256},
      {30, 17, 0, (490 + 5 * 18 + 17) * 256},
      {31, 0, 0, (490 + 6 * 18) * 256},
      {35, 16, 0, 682 * 256},
      {0, 0, kD64Outside, 0},
      {1, 21, kD64Outside, 0},
      {18, 19, kD64Outside, 0},
      {25, 18, kD64Outside, 0},
      {31, 17, kD64Outside, 0},
      {36, 0, kD64Outside, 0},
      {1, -1, kD64Outside, 0},
  };
  for (const Case& c : cases) {
    // No case expects this value, so 1/0, whose offset is 0, passes only when the call really
    // stores its result.
    size_t offset = 12345;
    EXPECT_EQ(D64SectorOffset(c.track, c.sector, offset), c.rc) << c.track << "/" << c.sector;
    if (c.rc == 0) {
      EXPECT_EQ(offset, c.offset) << c.track << "/" << c.sector;
    }
  }
  const int perZone[][2] = {{1, 21}, {17, 21}, {18, 19}, {24, 19}, {25, 18}, {30, 18}, {31, 17}, {35, 17}, {0, 0}, {36, 0}};
  for (const auto& [track, sectors] : perZone) EXPECT_EQ(D64SectorsOnTrack(track), sectors) << track;
}

TEST(D64, ImageSizes) {
  struct Case {
    size_t size;
    int rc;
    bool errorBytes;
  };
  // 683 sectors of 256 bytes make 174848, and one more byte for each sector makes 175531. Shorter
  // images, even an empty one, are accepted; above 174848 the one size taken here is 175531. Forty
  // tracks would be (683 + 5 * 17) * 256 bytes, whole sectors and still refused.
  const Case cases[] = {
      {174848, 0, false}, {175531, 0, true}, {174847, 0, false}, {0, 0, false},
      {174849, kD64BadSize, false}, {175530, kD64BadSize, false}, {175532, kD64BadSize, false},
      {196608, kD64BadSize, false},  // 40 tracks
  };
  for (const Case& c : cases) {
    D64Disk disk;
    disk.bytes = {1, 2, 3};
    const std::vector<uint8_t> image(c.size, 0x11);
    EXPECT_EQ(D64ReadBuf(disk, image), c.rc) << c.size;
    if (c.rc == 0) {
      EXPECT_EQ(disk.bytes, image) << c.size;
      EXPECT_EQ(disk.errorBytes, c.errorBytes) << c.size;
    } else {
      EXPECT_EQ(disk.bytes, (std::vector<uint8_t>{1, 2, 3})) << "unchanged on failure";
    }
  }
  // A short image: the last sector it holds whole reads, the next is missing.
  D64Disk disk;
  // This is 174592 + 255 bytes, one short of a full image. 35/17 gives another code than 35/16
  // because the geometry rules it out, however long the image is.
  ASSERT_EQ(D64ReadBuf(disk, std::vector<uint8_t>(SectorAt(35, 16) + 255, 0)), 0);
  Bytes sector;
  EXPECT_EQ(D64ReadSector(disk, 35, 15, sector), 0);
  EXPECT_EQ(sector.size(), 256u);
  EXPECT_EQ(D64ReadSector(disk, 35, 16, sector), kD64Missing);
  EXPECT_EQ(D64ReadSector(disk, 35, 17, sector), kD64Outside);
}

// A disk written by hand: a BAM, a directory of two sectors and one file
// of three sectors (1/0, 1/10, 1/20; 100 bytes in the last).
struct HandDisk {
  // A directory slot that is not written below keeps type 0, which the reader must skip.
  std::vector<uint8_t> image = std::vector<uint8_t>(174848, 0);
  std::vector<uint8_t> fileData;

  // The pointer goes stale when a test resizes the image, so it is worked out afresh at each call.
  // The sector must lie inside what is left of the image.
  uint8_t* At(int track, int sector) { return image.data() + SectorAt(track, sector); }
  static void Name(uint8_t* to, const std::vector<uint8_t>& name) {
    for (size_t i = 0; i < 16; ++i) to[i] = i < name.size() ? name[i] : 0xA0;
  }

  HandDisk() {
    uint8_t* bam = At(18, 0);
    bam[0] = 18;
    bam[1] = 1;
    bam[2] = 0x41;
    // Each track has four bytes from offset 4 on, the first being its free count; the other three
    // stay 0. The counts differ so that a track left out or counted twice changes the sum.
    for (int t = 1; t <= 35; ++t) bam[4 + (t - 1) * 4] = static_cast<uint8_t>(t);  // t free on track t
    Name(bam + 0x90, zqtest::Bytes("HANDMADE"));
    const uint8_t tail[] = {'H', 'M', 0xA0, '2', 'A'};
    std::copy(std::begin(tail), std::end(tail), bam + 0xA2);

    uint8_t* dir = At(18, 1);
    // The link goes to 18/4 and not 18/2, so a reader that merely took the next sector would miss
    // the last entry.
    dir[0] = 18;
    dir[1] = 4;
    Entry(dir, 0, 0x82, 1, 0, zqtest::Bytes("FIRST"), 3);
    Entry(dir, 1, 0x00, 5, 5, zqtest::Bytes("SCRATCHED"), 9);  // an empty slot
    Entry(dir, 2, 0xC1, 2, 0, zqtest::Bytes("SIXTEEN CHARS 16"), 300);
    // The 0xA0 inside the name ends it for the reader, which must give "AB" and drop "CD". The
    // type lacks the 0x80 bit, yet the entry is still listed.
    Entry(dir, 3, 0x02, 3, 0, {'A', 'B', 0xA0, 'C', 'D'}, 1);
    uint8_t* dir2 = At(18, 4);
    dir2[0] = 0;
    dir2[1] = 0xFF;
    Entry(dir2, 0, 0x84, 4, 0, zqtest::Bytes("LAST"), 1);

    const int chain[][2] = {{1, 0}, {1, 10}, {1, 20}};
    for (int i = 0; i < 3; ++i) {
      uint8_t* s = At(chain[i][0], chain[i][1]);
      const size_t n = i < 2 ? 254 : 100;
      if (i < 2) {
        s[0] = static_cast<uint8_t>(chain[i + 1][0]);
        s[1] = static_cast<uint8_t>(chain[i + 1][1]);
      } else {
        s[0] = 0;
        // A link track of 0 marks the last sector, and the second byte is then the offset of the
        // last byte used: data starts at 2, so 100 bytes end at 101.
        s[1] = static_cast<uint8_t>(n + 1);
      }
      for (size_t b = 0; b < n; ++b) {
        // The pattern runs on across the sectors, with the count of bytes stored so far as its
        // index. 254 * 7 is 242 modulo 256, so the second sector starts with 245 where the first
        // starts with 3, and swapped or repeated sectors show up in the comparison.
        s[2 + b] = static_cast<uint8_t>(fileData.size() * 7 + 3);
        fileData.push_back(s[2 + b]);
      }
    }
  }
  static void Entry(uint8_t* sector, int slot, uint8_t type, uint8_t track, uint8_t first,
                    const std::vector<uint8_t>& name, uint16_t blocks) {
    // The fields begin at offset 2 because bytes 0 and 1 of slot 0 are the link of the sector. The
    // block count has its low byte first: 300 is stored as 0x2C, 0x01.
    uint8_t* e = sector + slot * 32;
    e[2] = type;
    e[3] = track;
    e[4] = first;
    Name(e + 5, name);
    e[30] = static_cast<uint8_t>(blocks);
    e[31] = static_cast<uint8_t>(blocks >> 8);
  }
  D64Disk Disk() const {
    D64Disk d;
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. The
    // image is read as it stands now, so a test must do its damage before it calls Disk.
    EXPECT_EQ(D64ReadBuf(d, image), 0);
    return d;
  }
};

TEST(D64, HeaderDirectoryAndFileOfAHandMadeDisk) {
  HandDisk hand;
  const D64Disk disk = hand.Disk();
  D64Header header;
  D64Fault fault;
  ASSERT_EQ(D64ReadHeader(disk, header, fault), 0);
  std::vector<uint8_t> name(header.name.begin(), header.name.end());
  std::vector<uint8_t> wantName = zqtest::Bytes("HANDMADE");
  // The header keeps the padding of the name, while directory names come back without it.
  wantName.resize(16, 0xA0);
  EXPECT_EQ(name, wantName);
  EXPECT_EQ(std::vector<uint8_t>(header.tail.begin(), header.tail.end()),
            (std::vector<uint8_t>{'H', 'M', 0xA0, '2', 'A'}));
  EXPECT_EQ(header.blocksFree, 35 * 36 / 2 - 18);  // 1 + 2 + ... + 35 without track 18

  std::vector<D64Entry> entries;
  ASSERT_EQ(D64ReadDirectory(disk, entries, fault), 0);
  struct Want {
    uint8_t type;
    int track, sector;
    std::string name;
    uint16_t blocks;
  };
  const Want want[] = {
      {0x82, 1, 0, "FIRST", 3},
      {0xC1, 2, 0, "SIXTEEN CHARS 16", 300},
      {0x02, 3, 0, "AB", 1},
      {0x84, 4, 0, "LAST", 1},
  };
  ASSERT_EQ(entries.size(), std::size(want));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].type, want[i].type) << i;
    EXPECT_EQ(entries[i].track, want[i].track) << i;
    EXPECT_EQ(entries[i].sector, want[i].sector) << i;
    EXPECT_EQ(entries[i].name, zqtest::Bytes(want[i].name)) << i;
    EXPECT_EQ(entries[i].blocks, want[i].blocks) << i;
  }

  std::vector<uint8_t> data;
  ASSERT_EQ(D64ReadChain(disk, 1, 0, data, fault), 0);
  EXPECT_EQ(data, hand.fileData);
}

// Each damage ends the read with its code, the sector it names and the
// data of the sectors read before it (all 254 bytes of each: none of them
// was the last).
TEST(D64, DamagedChainsEndInAnError) {
  struct Case {
    const char* what;
    std::function<void(HandDisk&)> damage;
    int startTrack, startSector;
    int rc, track, sector;
    size_t sectorsKept;  // of the chain 1/0, 1/10, 1/20
  };
  // For a loop or a link off the disk the fault names the sector linked to; for a bad offset or a
  // cut image it names the sector that could not be used. A sector's data is kept before its link
  // is judged: when 1/20 links back to 1/10, all three sectors are kept and the fault is 1/10.
  // With a bad offset 1/20 itself gives no data, so two are kept.
  const Case cases[] = {
      {"a sector that links to itself", [](HandDisk& h) { h.At(1, 0)[0] = 1, h.At(1, 0)[1] = 0; },
       1, 0, kD64Loop, 1, 0, 1},
      {"the last sector links back", [](HandDisk& h) { h.At(1, 20)[0] = 1, h.At(1, 20)[1] = 10; },
       1, 0, kD64Loop, 1, 10, 3},
      {"a link to track 36", [](HandDisk& h) { h.At(1, 10)[0] = 36, h.At(1, 10)[1] = 0; },
       1, 0, kD64Outside, 36, 0, 2},
      {"a link to sector 21 of track 1", [](HandDisk& h) { h.At(1, 10)[1] = 21; },
       1, 0, kD64Outside, 1, 21, 2},
      {"a chain that starts on track 0", [](HandDisk&) {}, 0, 0, kD64Outside, 0, 0, 0},
      {"a last-byte offset of 1", [](HandDisk& h) { h.At(1, 20)[1] = 1; },
       1, 0, kD64BadOffset, 1, 20, 2},
      {"a last-byte offset of 0", [](HandDisk& h) { h.At(1, 20)[1] = 0; },
       1, 0, kD64BadOffset, 1, 20, 2},
      {"an image cut inside the second sector",
       [](HandDisk& h) { h.image.resize(SectorAt(1, 10) + 255); }, 1, 0, kD64Missing, 1, 10, 1},
  };
  for (const Case& c : cases) {
    HandDisk hand;
    c.damage(hand);
    const D64Disk disk = hand.Disk();
    std::vector<uint8_t> data;
    D64Fault fault;
    EXPECT_EQ(D64ReadChain(disk, c.startTrack, c.startSector, data, fault), c.rc) << c.what;
    EXPECT_EQ(fault.code, c.rc) << c.what;
    EXPECT_EQ(fault.track, c.track) << c.what;
    EXPECT_EQ(fault.sector, c.sector) << c.what;
    std::vector<uint8_t> want;
    const int sectors[] = {0, 10, 20};
    // The expected data comes from the damaged image and not from fileData: once 1/20 links on, it
    // gives 254 bytes, the 100 written and 154 zeros.
    for (size_t i = 0; i < c.sectorsKept; ++i) {
      const uint8_t* at = hand.At(1, sectors[i]);
      want.insert(want.end(), at + 2, at + 256);
    }
    EXPECT_EQ(data, want) << c.what;
  }
}

TEST(D64, DamagedDirectoryAndBam) {
  {  // the second directory sector links back to the first
    HandDisk hand;
    hand.At(18, 4)[0] = 18;
    hand.At(18, 4)[1] = 1;
    std::vector<D64Entry> entries;
    D64Fault fault;
    EXPECT_EQ(D64ReadDirectory(hand.Disk(), entries, fault), kD64Loop);
    EXPECT_EQ(fault.track, 18);
    EXPECT_EQ(fault.sector, 1);
    EXPECT_EQ(entries.size(), 4u) << "the entries of both sectors read";
  }
  {  // the first directory sector links outside the disk
    HandDisk hand;
    // Only the sector number changes, which makes the link 18/19, one past the last sector of
    // track 18.
    hand.At(18, 1)[1] = 19;
    std::vector<D64Entry> entries;
    D64Fault fault;
    EXPECT_EQ(D64ReadDirectory(hand.Disk(), entries, fault), kD64Outside);
    EXPECT_EQ(fault.track, 18);
    EXPECT_EQ(fault.sector, 19);
    EXPECT_EQ(entries.size(), 3u);
  }
  {  // an image that ends before track 18
    HandDisk hand;
    hand.image.resize(SectorAt(18, 0) + 100);
    D64Header header;
    D64Fault fault;
    EXPECT_EQ(D64ReadHeader(hand.Disk(), header, fault), kD64Missing);
    EXPECT_EQ(fault.track, 18);
    EXPECT_EQ(fault.sector, 0);
    std::vector<D64Entry> entries;
    EXPECT_EQ(D64ReadDirectory(hand.Disk(), entries, fault), kD64Missing);
    // The directory read starts at 18/1 and does not go through the BAM, so the fault names sector
    // 1 and not 0.
    EXPECT_EQ(fault.sector, 1);
    EXPECT_TRUE(entries.empty());
  }
}

// The reader on a disk Debian's cc1541 wrote: the name, ID and DOS type,
// blocks free and one entry per file with its flags and size.
TEST(D64, ReadsADiskMadeByCc1541) {
  zqtest::TempDir dir;
  const std::vector<zqtest::DiskFile> files = {
      {"alpha", zqtest::Prg(0x0801, zqtest::Filled(40, 0x11))},
      {"beta", zqtest::Filled(600, 0x22), "SEQ"},
      {"gamma", zqtest::Prg(0xC000, zqtest::Filled(254 * 3, 0x33)), "USR", true},
      {"delta", zqtest::Filled(10, 0x44), "PRG", false, true},
  };
  // Without the tool this image is empty. D64ReadBuf accepts that, so the header read is the step
  // that ends the test then.
  const auto image = zqtest::MakeDisk(dir, "reader disk", "ab 2a", files);
  D64Disk disk;
  ASSERT_EQ(D64ReadBuf(disk, image), 0);
  D64Header header;
  D64Fault fault;
  ASSERT_EQ(D64ReadHeader(disk, header, fault), 0);
  std::vector<uint8_t> wantName = zqtest::Petscii("reader disk");
  wantName.resize(16, 0xA0);
  EXPECT_EQ(std::vector<uint8_t>(header.name.begin(), header.name.end()), wantName);
  EXPECT_EQ(std::vector<uint8_t>(header.tail.begin(), header.tail.end()), zqtest::Petscii("ab 2a"));
  int used = 0;
  for (const auto& f : files) used += zqtest::BlocksOf(f.bytes.size());
  // 664 is 683 sectors less the 19 of track 18, which are not counted as free.
  EXPECT_EQ(header.blocksFree, 664 - used);

  std::vector<D64Entry> entries;
  ASSERT_EQ(D64ReadDirectory(disk, entries, fault), 0);
  ASSERT_EQ(entries.size(), files.size());
  // Bit 0x80 marks a closed file and 0x40 a locked one; the low bits are 1 for SEQ, 2 for PRG and
  // 3 for USR. So the locked gamma is 0x80 + 0x40 + 3 = 0xC3, and delta, left open, is 0x02.
  const uint8_t types[] = {0x82, 0x81, 0xC3, 0x02};
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(entries[i].name, zqtest::Petscii(files[i].name)) << i;
    EXPECT_EQ(entries[i].type, types[i]) << i;
    EXPECT_EQ(entries[i].blocks, zqtest::BlocksOf(files[i].bytes.size())) << i;
    std::vector<uint8_t> data;
    EXPECT_EQ(D64ReadChain(disk, entries[i].track, entries[i].sector, data, fault), 0) << i;
    EXPECT_EQ(data, files[i].bytes) << i;
  }
}

}  // namespace
}  // namespace zq::machine
