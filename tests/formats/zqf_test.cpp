/*
 * Checks the ZQF module format from both sides: records built in memory are written and compared
 * with expected bytes, and byte images, intact or damaged, are read back into records. GameRecord
 * and kGameFile are the shared pair, one the record and the other its file image, so writer and
 * reader are measured against the same constant. Written collects the writer's output in memory,
 * which lets the tests corrupt, cut or re-read it without touching the disk. Tests that raise the
 * global verbosity set it back to 0, because the trace text would otherwise leak into later tests.
 */
#include "formats/zqf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/verbosity.h"
#include "formats/fixtures.h"
#include "support/test_support.h"

namespace zq {
namespace {

using namespace fixtures;

// What ZqfWriteStream puts into a stream.
std::vector<uint8_t> Written(const ZqfRecord& record, int& rc) {
  return StreamBytes([&](std::FILE* f) { return ZqfWriteStream(record, f); }, rc);
}

// The module GAME: no help lines, RUN, config 0xC0, C64, one PRG package of
// three bytes for $0801 in C64 RAM.
std::unique_ptr<ZqfRecord> GameRecord() {
  // The checks here are EXPECT, not ASSERT, because a fatal gtest assertion can only be used in a
  // function returning void.
  std::unique_ptr<ZqfRecord> record;
  EXPECT_EQ(ZqfCreateHeader(record, "GAME", {}), 0);
  record->startMode = 2;
  record->config = 0xC0;
  record->hardwareType = 64;
  ZqfChip chip;
  std::vector<uint8_t> data = {0x0A, 0x0B, 0x0C};
  EXPECT_EQ(ZqfCreateChip(chip, data), 0);
  chip.type = kPackagePrg;
  chip.loadAddr = 0x0801;
  chip.loadMode = 1;
  EXPECT_EQ(ZqfAddChipPacket(record.get(), std::move(chip)), 0);
  return record;
}

// Multi-byte numbers are little-endian: 0x28, 0x00 is a header length of 40, and 0x01, 0x08 is the
// load address 0x0801. The header length is 32 fixed bytes plus the texts, here "GAME" with its 0
// and one 0 for each of the three empty help lines, so 32 + 5 + 3 = 40. The first packet follows
// directly at offset 40.
const std::vector<uint8_t> kGameFile = {
    'Z', 'Q', 'F', ' ', 'F', 'I', 'L', 'E', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
    0x28, 0x00, 0x01, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0xC0, 0x40, 0, 0, 0, 0, 0,
    'G', 'A', 'M', 'E', 0x00, 0x00, 0x00, 0x00,
    'C', 'H', 'I', 'P', 0x10, 0x00, 0x01, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x01, 0x08, 0x01, 0xFF,
    0x0A, 0x0B, 0x0C};

TEST(Zqf, WritesTheGameModuleByteForByteAndReadsItBack) {
  // 40 header bytes, 16 packet header bytes and 3 data bytes. A miscounted table stops here
  // instead of showing up as a writer error.
  ASSERT_EQ(kGameFile.size(), 59u);
  auto record = GameRecord();
  int rc = 0;
  EXPECT_EQ(Written(*record, rc), kGameFile);
  ASSERT_EQ(rc, 0);

  std::unique_ptr<ZqfRecord> read;
  ASSERT_EQ(ZqfReadBuf(read, kGameFile), 0);
  EXPECT_EQ(read->headerLength, 40);
  EXPECT_EQ(read->fileVersion, 1);
  EXPECT_EQ(read->subVersion, 1);
  EXPECT_EQ(read->packageCount, 1);
  EXPECT_EQ(read->startMode, 2);
  EXPECT_EQ(read->startAddr, 0);
  EXPECT_EQ(read->helpCount, 0);
  EXPECT_EQ(read->config, 0xC0);
  EXPECT_EQ(read->hardwareType, 64);
  EXPECT_EQ(read->moduleName, "GAME");
  EXPECT_EQ(read->help, (std::array<std::string, 3>{}));
  ASSERT_EQ(read->packages.size(), 1u);
  const ZqfChip& p = read->packages[0];
  EXPECT_EQ(p.number, 0);
  EXPECT_EQ(p.type, kPackagePrg);
  EXPECT_EQ(p.loadAddr, 0x0801);
  EXPECT_EQ(p.loadMode, 1);
  EXPECT_EQ(p.dataSize, 3u);
  // The packet length spans packet header and data: 16 + 3 = 19.
  EXPECT_EQ(p.packetLength, 19u);
  EXPECT_EQ(p.data, (std::vector<uint8_t>{0x0A, 0x0B, 0x0C}));

  // Writing what was read gives the same file again.
  EXPECT_EQ(Written(*read, rc), kGameFile);
}

// Level 2 is silent, level 3 reports the sizes written on stdout, and level 4 adds entry and exit
// lines there and the package fields on stderr. The bytes written must be the same at each of
// these levels.
TEST(Zqf, WriteStreamTracesByVerbosity) {
  const std::string writing =
      "--- writing header:  40 Bytes\n"
      "--- writing Chip:    16 Bytes\n"
      "--- writing package: 3 Bytes\n";
  const struct {
    int level;
    std::string out, err;
  } cases[] = {
      {2, "", ""},
      {3, writing, ""},
      {4,
       "--- ZqfWriteStream() ---\n--- count of Chip:   1 Package(s)\n" + writing + "--- exit ZqfWriteStream() ---\n",
       "---- package:   0\n---- pactype:   1\n---- sizefile:  3\n---- loadadr:  $0801\n---- loadtype:  1\n"},
  };
  auto record = GameRecord();
  for (const auto& c : cases) {
    SetVerbosity(c.level);
    int rc = 0;
    std::vector<uint8_t> bytes;
    zqtest::Captured got = zqtest::CaptureOutput([&] {
      bytes = Written(*record, rc);
      return rc;
    });
    // Verbosity outlives the call, so it is reset before the next case and before the following
    // tests run.
    SetVerbosity(0);
    EXPECT_EQ(got.rc, 0) << c.level;
    EXPECT_EQ(bytes, kGameFile) << c.level;
    EXPECT_EQ(got.out, c.out) << c.level;
    EXPECT_EQ(got.err, c.err) << c.level;
  }
}

// An empty help line still takes one 0 byte, so the lines after it keep their position. The texts
// need 4 + 2 + 1 + 2 = 9 bytes, which gives 32 + 9 = 41 for both the file size and the header
// length at offset 16.
TEST(Zqf, HeaderTextsWithAbsentHelpLine) {
  std::unique_ptr<ZqfRecord> record;
  ASSERT_EQ(ZqfCreateHeader(record, "ABC", {"X", "", "Y"}), 0);
  // The reader takes as many help lines as this count says, so "Y" in third place comes back only
  // with a count of 3.
  record->helpCount = 3;
  int rc = 0;
  auto bytes = Written(*record, rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(bytes.size(), 41u);
  EXPECT_EQ(bytes[16], 41);
  EXPECT_EQ(bytes[17], 0);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32, bytes.end()),
            (std::vector<uint8_t>{'A', 'B', 'C', 0, 'X', 0, 0, 'Y', 0}));
  std::unique_ptr<ZqfRecord> read;
  ASSERT_EQ(ZqfReadBuf(read, bytes), 0);
  EXPECT_EQ(read->help, (std::array<std::string, 3>{"X", "", "Y"}));
}

// Each kind of damage has its own result: -2 for fewer than 32 bytes, -1 for a wrong magic, -7 for
// a header length past the data, -8 for a text without its 0, -11 for a missing or incomplete
// packet header and -12 for a packet that reaches past the end. With header length 0 the header
// itself is accepted, but the first packet is then looked for at offset 0, where no CHIP tag
// stands, hence -11.
TEST(Zqf, ReadBufResults) {
  std::vector<uint8_t> d10(10, 0x10);
  auto head1 = ZqfHeaderBytes({.packageCount = 1});
  // The size 0x7F00000A reads as 10, since the top byte does not count. With packet header length
  // 200 the 10 data bytes are present, but 200 + 10 goes past the image, so the result is -12.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int rc;
    size_t packages;
  } cases[] = {
      {"31 bytes", Cut(ZqfHeaderBytes({}), 31), -2, 0},
      {"lower-case magic", Patched(ZqfHeaderBytes({}), 0, 'z'), -1, 0},
      {"no packages", ZqfHeaderBytes({}), 0, 0},
      {"one package", Concat({head1, ZqfChipBytes(0, 1, 0x801, 1, d10)}), 0, 1},
      {"bytes after the last package ignored", Concat({head1, ZqfChipBytes(0, 1, 0x801, 1, d10), {1, 2, 3}}), 0, 1},
      {"more packages announced than held", Concat({ZqfHeaderBytes({.packageCount = 2}), ZqfChipBytes(0, 1, 0x801, 1, d10)}),
       -11, 0},
      {"packet header does not fit", Concat({head1, {'C', 'H', 'I', 'P', 16, 0, 1, 0xFF, 0, 0, 0, 0, 1}}), -11, 0},
      {"no CHIP tag", Concat({head1, Patched(ZqfChipBytes(0, 1, 0x801, 1, d10), 0, 'X')}), -11, 0},
      {"data 100 with 90 left after the tag", Concat({head1, ZqfChipBytes(0, 1, 0, 1, std::vector<uint8_t>(74, 1), 16, 100)}),
       -12, 0},
      {"data fit but packet length does not",
       Concat({head1, ZqfChipBytes(0, 1, 0, 1, d10, 200)}), -12, 0},
      {"highest size byte ignored", Concat({head1, ZqfChipBytes(0, 1, 0, 1, d10, 16, 0x7F00000A)}), 0, 1},
      {"header length beyond the data", ZqfHeaderBytes({.headerLength = 200}), -7, 0},
      {"header length 0xFFFF", ZqfHeaderBytes({.headerLength = 0xFFFF}), -7, 0},
      {"name without its 0", ZqfHeaderBytes({.headerLength = 32, .texts = {}}), -8, 0},
      {"help line without its 0", Cut(ZqfHeaderBytes({.headerLength = 32, .helpCount = 2, .texts = {"N", "H1", "H2"}}), 39), -8, 0},
      {"header length inside the header", Concat({ZqfHeaderBytes({.headerLength = 0, .packageCount = 1}),
                                                   ZqfChipBytes(0, 1, 0, 1, d10)}), -11, 0},
  };
  for (const Case& c : cases) {
    // An exact-size copy so that a read past the end is caught.
    std::vector<uint8_t> bytes(c.bytes);
    std::unique_ptr<ZqfRecord> record;
    EXPECT_EQ(ZqfReadBuf(record, bytes), c.rc) << c.what;
    // A record is handed out exactly when the result is 0; callers may rely on null after a
    // failure.
    EXPECT_EQ(record != nullptr, c.rc == 0) << c.what;
    if (record) {
      EXPECT_EQ(record->packages.size(), c.packages) << c.what;
    }
  }
}

TEST(Zqf, ReadBufTracesEveryPacketItReads) {
  // A packet is traced once read, also when its data then turn out to reach
  // beyond the image.
  const std::string head = "ZQF: hdr-len=28, CHIP-count=1, start-typ=2, start-addr=0, ZQ-reg=C0\n";
  auto head1 = ZqfHeaderBytes({.packageCount = 1});
  struct Case {
    std::vector<uint8_t> bytes;
    int rc;
    std::string out;
  } cases[] = {
      {Concat({head1, ZqfChipBytes(0, 1, 0x801, 1, std::vector<uint8_t>(10, 1))}), 0,
       head + "CHIP: size=A, loadadr=801, loadtyp=1\n"},
      {Concat({head1, ZqfChipBytes(0, 1, 0xC000, 3, std::vector<uint8_t>(74, 1), 16, 100)}), -12,
       head + "CHIP: size=64, loadadr=C000, loadtyp=3\n"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZqfRecord> record;
    SetVerbosity(4);
    testing::internal::CaptureStdout();
    int rc = ZqfReadBuf(record, c.bytes);
    std::string out = testing::internal::GetCapturedStdout();
    SetVerbosity(0);
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(out, c.out);
  }
}

// A count above 3 reads the three lines the record has room for, yet the count itself is kept as
// found: 5 stays 5.
TEST(Zqf, HelpLineCountDecidesHowManyTextsAreRead) {
  struct Case {
    uint8_t helpCount;
    std::array<std::string, 3> help;
  } cases[] = {
      {0, {}}, {1, {"one", "", ""}}, {3, {"one", "two", "three"}}, {5, {"one", "two", "three"}},
  };
  for (const Case& c : cases) {
    auto bytes = ZqfHeaderBytes({.helpCount = c.helpCount, .texts = {"NAME", "one", "two", "three"}});
    ZqfRecord record;
    ASSERT_EQ(ZqfGetHeader(record, bytes), 0);
    EXPECT_EQ(record.moduleName, "NAME");
    EXPECT_EQ(record.helpCount, c.helpCount);
    EXPECT_EQ(record.help, c.help) << int(c.helpCount);
  }
}

TEST(Zqf, PacketHeaderLengthByteSetsWhereTheNextPacketStarts) {
  // The first packet says 32 header bytes: its data still start at 16, the
  // next packet is 32 + 10 bytes after its tag.
  std::vector<uint8_t> d10(10, 0xAB), d20(20, 0xCD);
  auto first = ZqfChipBytes(0, 1, 0x1000, 2, d10, 32);
  // The packet built has 16 + 10 = 26 bytes; filler brings it to the 32 + 10 = 42 it claims. The
  // 0xEE bytes would show up in the data if the reader started at 32 instead of 16.
  first.resize(42, 0xEE);
  auto bytes = Concat({ZqfHeaderBytes({.packageCount = 2}), first, ZqfChipBytes(1, 2, 0x2000, 3, d20)});
  std::unique_ptr<ZqfRecord> record;
  ASSERT_EQ(ZqfReadBuf(record, bytes), 0);
  ASSERT_EQ(record->packages.size(), 2u);
  EXPECT_EQ(record->packages[0].data, d10);
  EXPECT_EQ(record->packages[0].packetLength, 42u);
  EXPECT_EQ(record->packages[1].data, d20);
  EXPECT_EQ(record->packages[1].number, 1);
  EXPECT_EQ(record->packages[1].type, 2);
  EXPECT_EQ(record->packages[1].loadAddr, 0x2000);
  EXPECT_EQ(record->packages[1].loadMode, 3);
}

// Numbers come from the position in the record, so the 77 set beforehand is overwritten on adding,
// and packageCount grows along with the list.
TEST(Zqf, PackagesAreNumberedAndCounted) {
  std::unique_ptr<ZqfRecord> record;
  ASSERT_EQ(ZqfNew(record, {}, 0), 0);
  EXPECT_EQ(record->moduleName, "");
  const ZqfChip* got = nullptr;
  EXPECT_EQ(ZqfGetContent(*record, got, 0), -2);
  for (int i = 0; i < 3; ++i) {
    ZqfChip chip;
    std::vector<uint8_t> data(16, static_cast<uint8_t>(i));
    ASSERT_EQ(ZqfCreateChipPacket(chip, data), 0);
    chip.number = 77;
    ASSERT_EQ(ZqfAddChipPacket(record.get(), std::move(chip)), 0);
  }
  EXPECT_EQ(record->packageCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(record->packages[i].number, i);
  // An index out of range is clamped, not refused: 3 and 99 give the last package, -1 the first.
  // Only an empty record makes the lookup fail, with -2.
  struct {
    int index;
    uint8_t firstByte;
  } lookups[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {99, 2}, {-1, 0}};
  for (const auto& l : lookups) {
    ASSERT_EQ(ZqfGetContent(*record, got, l.index), 0);
    EXPECT_EQ(got->data[0], l.firstByte) << l.index;
  }
  ZqfChip chip;
  EXPECT_EQ(ZqfAddChipPacket(nullptr, chip), -99);
  // ZqfCreateChipPacket needs at least 16 data bytes. ZqfCreateChip has no such limit, which is
  // why GameRecord can use it for its 3 bytes.
  std::vector<uint8_t> fifteen(15, 0);
  EXPECT_EQ(ZqfCreateChipPacket(chip, fifteen), -2);
}

// The text is split at its 0 bytes: the first piece is the name, the next ones are help lines, up
// to the given count or the end of the text. The new record's own helpCount stays 0 even when
// lines were filled in, so a caller who wants them read back from a file has to set it.
TEST(Zqf, NewTakesNameAndCountedHelpLinesFromText) {
  struct Case {
    std::vector<uint8_t> text;
    int helpCount;
    std::string name;
    std::array<std::string, 3> help;
  } cases[] = {
      {{}, 3, "", {}},
      {{'A', 'B', 0, 'h', '1', 0, 'h', '2', 0}, 1, "AB", {"h1", "", ""}},
      {{'A', 'B', 0, 'h', '1', 0, 'h', '2', 0}, 9, "AB", {"h1", "h2", ""}},
      {{'A', 'B', 'C'}, 2, "ABC", {}},  // no terminator: the text ends there
      {{'A', 0, 'h'}, 2, "A", {"h", "", ""}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZqfRecord> record;
    ASSERT_EQ(ZqfNew(record, c.text, c.helpCount), 0);
    EXPECT_EQ(record->moduleName, c.name);
    EXPECT_EQ(record->help, c.help);
    EXPECT_EQ(record->helpCount, 0);
    EXPECT_EQ(record->fileVersion, 1);
    EXPECT_EQ(record->hardwareType, 64);
  }
}

TEST(Zqf, RecordsTheFormatCannotCarryAreNotWritten) {
  // Four reasons for -3: a count that differs from the list, 1 + 255 = 256 packages for a one-byte
  // count, a name that pushes the header length beyond 16 bits, and a dataSize of 4 with 3 bytes
  // held. Nothing may reach the stream in these cases.
  auto countMismatch = GameRecord();
  countMismatch->packageCount = 2;
  auto tooMany = GameRecord();
  for (int i = 0; i < 255; ++i) ASSERT_EQ(ZqfAddChipPacket(tooMany.get(), tooMany->packages[0]), 0);
  auto longName = GameRecord();
  longName->moduleName.assign(0xFFFF, 'N');
  auto shortData = GameRecord();
  shortData->packages[0].dataSize = 4;
  for (const ZqfRecord* r : {countMismatch.get(), tooMany.get(), longName.get(), shortData.get()}) {
    int rc = 0;
    EXPECT_TRUE(Written(*r, rc).empty());
    EXPECT_EQ(rc, -3);
  }
  // 255 packages still fit.
  auto most = GameRecord();
  for (int i = 0; i < 254; ++i) ASSERT_EQ(ZqfAddChipPacket(most.get(), most->packages[0]), 0);
  int rc = 0;
  auto bytes = Written(*most, rc);
  ASSERT_EQ(rc, 0);
  std::unique_ptr<ZqfRecord> read;
  ASSERT_EQ(ZqfReadBuf(read, bytes), 0);
  EXPECT_EQ(read->packages.size(), 255u);
  EXPECT_EQ(read->packages[254].number, 254);
}

TEST(Zqf, EveryCutOfATwoPackageFileFailsCleanly) {
  auto record = GameRecord();
  record->help = {"first help", "", "third"};
  record->helpCount = 3;
  ZqfChip chip;
  std::vector<uint8_t> data(40, 0x77);
  ASSERT_EQ(ZqfCreateChipPacket(chip, data), 0);
  ASSERT_EQ(ZqfAddChipPacket(record.get(), std::move(chip)), 0);
  int rc = 0;
  auto full = Written(*record, rc);
  ASSERT_EQ(rc, 0);
  // n stops one short of the full size, so even a file lacking just its last data byte has to be
  // refused.
  for (size_t n = 0; n < full.size(); ++n) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
    std::unique_ptr<ZqfRecord> read;
    EXPECT_NE(ZqfReadBuf(read, cut), 0) << n;
    EXPECT_EQ(read, nullptr);
  }
  std::unique_ptr<ZqfRecord> read;
  ASSERT_EQ(ZqfReadBuf(read, full), 0);
  EXPECT_EQ(read->packages.size(), 2u);

  // Wrong length and count fields, in the header (header length, package
  // count, help count) and in the first packet (its header length and data
  // size): a record is handed out only whole, with the packages it counts,
  // each holding its data size and all of them inside the file.
  const size_t chip1 = static_cast<size_t>(read->headerLength);
  struct Field {
    size_t at;
    std::vector<uint8_t> values;
  };
  const Field fields[] = {
      {16, {0x00, 0x01, 0x1F, 0x7F, 0xFF}}, {17, {0x00, 0x01, 0x1F, 0x7F, 0xFF}},
      {20, {0x00, 0x01, 0x1F, 0x7F, 0xFF}}, {24, {0x00, 0x01, 0x1F, 0x7F, 0xFF}},
      {chip1 + 4, {0x00, 0x01, 0x10, 0x80, 0xFF}}, {chip1 + 8, {0x00, 0x01, 0x10, 0x80, 0xFF}},
      {chip1 + 9, {0x00, 0x01, 0x10, 0x80, 0xFF}}, {chip1 + 10, {0x00, 0x01, 0x10, 0x80, 0xFF}},
      {chip1 + 11, {0x00, 0x01, 0x10, 0x80, 0xFF}},
  };
  size_t accepted = 0, refused = 0;
  for (const Field& field : fields) {
    for (uint8_t v : field.values) {
      SCOPED_TRACE(testing::Message() << "byte " << field.at << " = " << int(v));
      // Names the changed byte in failure messages from this pass of the loop.
      std::vector<uint8_t> bad = full;
      bad[field.at] = v;
      std::unique_ptr<ZqfRecord> r;
      if (ZqfReadBuf(r, bad) != 0) {
        EXPECT_EQ(r, nullptr);
        ++refused;
        continue;
      }
      ++accepted;
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->packages.size(), static_cast<size_t>(r->packageCount));
      // Adds up header and packet lengths as the reader steps through them; the sum must not pass
      // the end of the image.
      size_t end = static_cast<size_t>(r->headerLength);
      for (const ZqfChip& package : r->packages) {
        EXPECT_EQ(package.data.size(), package.dataSize);
        end += package.packetLength;
      }
      EXPECT_LE(end, bad.size());
    }
  }
  // Both outcomes occur, so both kinds of check above ran.
  EXPECT_GT(accepted, 0u);
  EXPECT_GT(refused, 0u);
}

TEST(Zqf, StreamsAndFiles) {
  zqtest::TempDir dir;
  std::string path = dir.File("game.zqf");
  auto record = GameRecord();
  ASSERT_EQ(ZqfWriteFile(*record, path), 0);
  EXPECT_EQ(zqtest::ReadFile(path), kGameFile);

  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Starts away from the beginning to show that ZqfReadStream reads the whole file whatever the
  // position, and leaves the stream at 0 afterwards.
  std::fseek(f, 7, SEEK_SET);
  std::unique_ptr<ZqfRecord> read;
  ASSERT_EQ(ZqfReadStream(read, f), 0);
  EXPECT_EQ(std::ftell(f), 0);
  std::fclose(f);
  EXPECT_EQ(read->moduleName, "GAME");

  // A record that cannot be written leaves the earlier file as it was.
  record->packageCount = 5;
  EXPECT_EQ(ZqfWriteFile(*record, path), -3);
  EXPECT_EQ(zqtest::ReadFile(path), kGameFile);

  testing::internal::CaptureStderr();
  // The directory "missing" does not exist, so opening the file fails: -98 and a message on
  // stderr, as opposed to -3 for a record that cannot be written.
  EXPECT_EQ(ZqfWriteFile(*record, dir.File("missing/x.zqf")), -98);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "** cannot create file: <" + dir.File("missing/x.zqf") + ">\n");
}

}  // namespace
}  // namespace zq
