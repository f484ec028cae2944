/*
 * Runs the PRG, P00, BIN and CRT writers on small made-up records and packages and compares return
 * code, stderr text and resulting file with exact expectations. Both tests are tables whose rows
 * hold the writer as a std::function, so one loop drives all four formats. The success rows go
 * through WriteWith and are compared with images from the fixtures builders; the failure rows call
 * the writer directly, after putting an old file in place that has to survive.
 */
#include "formats/file_writers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/fixtures.h"
#include "support/test_support.h"

namespace zq {
namespace {

using fixtures::Concat;
using fixtures::CrtChipBytes;
using fixtures::CrtHeaderBytes;
using fixtures::P00File;

using Writer = std::function<int(const ZqfRecord&, const ZqfChip&, const std::string&)>;

// Byte i is i * 7 + 1 modulo 256: 1, 8, 15 and so on. As 7 is odd, 256 neighbouring bytes all
// differ, so a dropped or shifted byte shows up in the comparison.
std::vector<uint8_t> Seq(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 1);
  return v;
}

ZqfRecord Record(const std::string& name, int32_t config) {
  ZqfRecord r;
  r.moduleName = name;
  r.config = config;
  r.hardwareType = 128;  // the CRT writer uses the C64 signature anyway
  return r;
}

ZqfChip Package(const std::vector<uint8_t>& data, uint16_t loadAddr) {
  ZqfChip p;
  p.data = data;
  p.dataSize = static_cast<uint32_t>(data.size());
  p.loadAddr = loadAddr;
  p.loadMode = 1;
  return p;
}

struct Result {
  int rc;
  std::vector<uint8_t> file;
  std::string err;
};

// The capture has to be closed by GetCapturedStderr before the next one starts, because googletest
// allows one stderr capture at a time. The file is read back after the writer has returned.
Result WriteWith(const Writer& write, const ZqfRecord& record, const ZqfChip& package, const std::string& path) {
  testing::internal::CaptureStderr();
  int rc = write(record, package, path);
  std::string err = testing::internal::GetCapturedStderr();
  return {rc, zqtest::ReadFile(path), err};
}

TEST(FileWriters, EachWriterByteForByte) {
  const std::vector<uint8_t> d100 = Seq(100);
  const ZqfChip p0801 = Package(d100, 0x0801);
  // Longer than the 32-byte name field of a CRT header; the last row expects "a long module name
  // of forty char".
  const std::string longName = "a long module name of forty chars, cut!";
  struct Case {
    const char* what;
    Writer write;
    ZqfRecord record;
    ZqfChip package;
    // PRG and P00 rows put the load address before the data, low byte first: 0x0801 gives 01 08.
    // In CRT rows config bit 7 becomes exrom and bit 6 game: 0x40 gives 0 and 1, 0x28 gives 0 and
    // 0, 0x80 gives 1 and 0. The CHIP address does not follow loadAddr: it is $8000, or $E000 for
    // Ultimax with 8192 bytes.
    std::vector<uint8_t> expected;
  } cases[] = {
      {"PRG", WritePrgFile, Record("GAME", 0xC0), p0801, Concat({{0x01, 0x08}, d100})},
      {"P00", WriteP00File, Record("hello world", 0xC0), p0801,
       Concat({P00File("HELLO WORLD", {0x01, 0x08}), d100})},
      {"P00 name cut to 16", WriteP00File, Record("abcdefghijklmnopqrstu", 0xC0), Package({1, 2, 3}, 0xC000),
       P00File("ABCDEFGHIJKLMNOP", {0x00, 0xC0, 1, 2, 3})},
      {"BIN", WriteBinFile, Record("GAME", 0x40), p0801, d100},
      {"CRT 8K", WriteCrtFile, Record("GAME", 0x40), p0801,
       Concat({CrtHeaderBytes({.exrom = 0, .game = 1, .name = "GAME"}), CrtChipBytes(2, 0, 0x8000, d100)})},
      {"CRT 16K", WriteCrtFile, Record("GAME", 0x28), p0801,
       Concat({CrtHeaderBytes({.exrom = 0, .game = 0, .name = "GAME"}), CrtChipBytes(2, 0, 0x8000, d100)})},
      {"CRT off", WriteCrtFile, Record("GAME", 0xFF), p0801,
       Concat({CrtHeaderBytes({.exrom = 1, .game = 1, .name = "GAME"}), CrtChipBytes(2, 0, 0x8000, d100)})},
      {"CRT Ultimax of 8K at $E000", WriteCrtFile, Record("U", 0x80), Package(Seq(8192), 0),
       Concat({CrtHeaderBytes({.exrom = 1, .game = 0, .name = "U"}),
               CrtChipBytes(2, 0, 0xE000, Seq(8192))})},
      {"CRT Ultimax above 8K at $8000", WriteCrtFile, Record("U", 0x80), Package(Seq(8193), 0),
       Concat({CrtHeaderBytes({.exrom = 1, .game = 0, .name = "U"}), CrtChipBytes(2, 0, 0x8000, Seq(8193))})},
      {"CRT of 65535 bytes", WriteCrtFile, Record("BIG", 0x00), Package(Seq(65535), 0),
       Concat({CrtHeaderBytes({.exrom = 0, .game = 0, .name = "BIG"}), CrtChipBytes(2, 0, 0x8000, Seq(65535))})},
      {"CRT name cut to 32", WriteCrtFile, Record(longName, 0x40), Package({9, 9, 9}, 0),
       Concat({CrtHeaderBytes({.exrom = 0, .game = 1, .name = longName.substr(0, 32)}),
               CrtChipBytes(2, 0, 0x8000, {9, 9, 9})})},
  };
  zqtest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows write to the same path, so a writer must replace the earlier file completely. The
    // second row leaves 26 + 2 + 100 = 128 bytes and the third expects 31; a leftover tail would
    // fail the comparison.
    Result r = WriteWith(c.write, c.record, c.package, dir.File("out"));
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.file, c.expected);
  }
  EXPECT_EQ(WriteWith(WritePrgFile, Record("G", 0xC0), p0801, dir.File("g.prg")).file.size(), 102u);
  EXPECT_EQ(WriteWith(WriteP00File, Record("G", 0xC0), p0801, dir.File("g.p00")).file.size(), 128u);
}

TEST(FileWriters, FailuresLeaveTheEarlierFile) {
  zqtest::TempDir dir;
  const std::string existing = dir.File("old");
  const std::vector<uint8_t> before = {'o', 'l', 'd'};
  const ZqfChip small = Package(Seq(10), 0x0801);
  const std::string missing = dir.File("no/such/dir/x");
  // Each failure gives the system's reason.
  const std::string cannotCreate =
      "error creating output file: " + missing + "\n" + missing + ": cannot create: No such file or directory\n";
  // On Linux /dev/full can be opened, but writes to it fail with ENOSPC. That reaches the write
  // error path, which the missing directory cannot, as there the create already fails.
  const std::string full = "/dev/full: cannot write: No space left on device\n";
  struct Case {
    const char* what;
    Writer write;
    ZqfChip package;
    std::string path;
    int rc;
    std::string err;
  } cases[] = {
      {"PRG cannot create", WritePrgFile, small, missing, -2, cannotCreate},
      {"P00 cannot create", WriteP00File, small, missing, -2, cannotCreate},
      {"BIN cannot create", WriteBinFile, small, missing, -2, cannotCreate},
      {"CRT cannot create", WriteCrtFile, small, missing, -2, cannotCreate},
      {"PRG full device", WritePrgFile, small, "/dev/full", -2, "error writing output file: /dev/full\n" + full},
      {"BIN full device", WriteBinFile, small, "/dev/full", -2, "error writing output file: /dev/full\n" + full},
      {"CRT full device", WriteCrtFile, small, "/dev/full", -2, "error writing CRT file \n" + full},
      {"CRT of 70000 bytes", WriteCrtFile, Package(Seq(70000), 0), existing, -2,
       "error creating CHIP package: 70000 bytes do not fit in a CRT packet (65535 at most)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zqtest::WriteFile(existing, before);
    testing::internal::CaptureStderr();
    int rc = c.write(Record("X", 0x40), c.package, c.path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(rc, c.rc);
    // Only the 70000-byte row targets this file itself, so there the size must be refused before
    // the old content is lost. The other rows check that a failure elsewhere does not touch it.
    EXPECT_EQ(zqtest::ReadFile(existing), before);
  }
  // Nothing but the old file is left in the directory (no temporary files).
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"old"});
}

}  // namespace
}  // namespace zq
