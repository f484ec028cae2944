/*
 * Feeds file images to FPropReadFile through the Load fixture and checks how it classifies them,
 * which settings it takes from a ZQF header and what it leaves in the node on failure. The last
 * test goes one step further: it damages a valid file of each kind in many ways and passes
 * whatever still loads to FPropSetContent, which must point the node's content into buffers the
 * node owns. Load comes first there, since FPropSetContent works on the node it filled.
 */
#include "formats/program_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/verbosity.h"
#include "formats/fixtures.h"
#include "formats/program_fixture.h"
#include "formats/zqf.h"
#include "support/test_support.h"

namespace zq {
namespace {

using fixtures::Concat;
using fixtures::CrtChipBytes;
using fixtures::CrtHeaderBytes;
using fixtures::Cut;
using fixtures::Seq;
using fixtures::ZqfWith;
using fixtures::Loaded;
using fixtures::Load;
using fixtures::Patched;
using fixtures::P00File;
using fixtures::ZqfChipBytes;
using fixtures::ZqfHeaderBytes;
using zqtest::Prg;

// Overwrites the start of the copy without growing it, so `first` must not be longer than `bytes`.
// With {0x34, 0x12} the file's first word reads as 0x1234.
std::vector<uint8_t> WithFirst(std::vector<uint8_t> bytes, std::vector<uint8_t> first) {
  std::copy(first.begin(), first.end(), bytes.begin());
  return bytes;
}

TEST(ProgramLoader, ReadFileClassifies) {
  struct Case {
    const char* what;
    std::string name;
    // Several sizes sit right on a limit. A P00 header takes 26 bytes, so payloads of 5 and 6 give
    // 31 (refused) and 32 (taken), and 65510 and 65509 give 65536 and 65535. The ZQF image has 56
    // header and text bytes, a 16-byte packet header and 20 data bytes; cut to 80 it keeps just 8
    // of those 20.
    std::vector<uint8_t> bytes;
    int rc;
    int32_t fileKind;
    // Where no header supplies an address, this is often just the file's first word, even after a
    // failure: 0x3643 is "C6" read low byte first, from "C64File" or "C64 CARTRIDGE", and 0x515A
    // is "ZQ". The .Bin row and the blocks of exactly 8192 and 16384 bytes expect 0 instead.
    uint16_t loadAddr;
    int32_t cartMode;
    std::string err;
  } cases[] = {
      {"16 bytes by first word", "data", WithFirst(Seq(16), {0x34, 0x12}), 0, kFileBlk, 0x1234, kCartOff, ""},
      {"15 bytes", "data", Seq(15), -3, kFilePrg, 0, kCartOff, "** file length must greater 16\n"},
      {".PRG whatever the word", "GAME.PRG", Prg(0x1234, Seq(20)), 0, kFilePrg, 0x1234, kCartOff, ""},
      {".Bin is a block", "x.Bin", Prg(0x0801, Seq(20)), 0, kFileBlk, 0, kCartOff, ""},
      {"16384 bytes", "rom.dat", WithFirst(Seq(16384), {0x01, 0x08}), 0, kFileBlk, 0, kCartOff, ""},
      {"8192 bytes", "rom.dat", WithFirst(Seq(8192), {0x01, 0x08}), 0, kFileBlk, 0, kCartOff, ""},
      {"8193 bytes at $0801", "rom.dat", WithFirst(Seq(8193), {0x01, 0x08}), 0, kFilePrg, 0x0801, kCartOff, ""},
      {"$1001 is not a program word", "demo", Prg(0x1001, Seq(998)), 0, kFileBlk, 0x1001, kCartOff, ""},
      {"$0801", "demo", Prg(0x0801, Seq(998)), 0, kFilePrg, 0x0801, kCartOff, ""},
      {"$1C01", "demo", Prg(0x1C01, Seq(998)), 0, kFilePrg, 0x1C01, kCartOff, ""},
      {"$8000", "demo", Prg(0x8000, Seq(998)), 0, kFilePrg, 0x8000, kCartOff, ""},
      {"$E000", "demo", Prg(0xE000, Seq(998)), 0, kFilePrg, 0xE000, kCartOff, ""},
      {"P00 of 31 bytes", "a.p00", P00File("A", Seq(5, 1)), -3, kFilePrg, 0x3643, kCartOff,
       "** P00 file length must greater 0x1F\n"},
      {"P00 of 32 bytes", "a.p00", P00File("A", {0x01, 0x10, 1, 2, 3, 4}), 0, kFileP00, 0x1001, kCartOff, ""},
      {"P00 named .prg", "a.prg", P00File("A", {0x01, 0x10, 1, 2, 3, 4}), 0, kFileP00, 0x1001, kCartOff, ""},
      {"P00 of 64K", "big.p00", P00File("A", WithFirst(std::vector<uint8_t>(65510, 0), {0x01, 0x08})), -3,
       kFilePrg, 0x3643, kCartOff, "** P00 file length must be less than 0x10000\n"},
      {"P00 just below 64K", "big.p00", P00File("A", WithFirst(std::vector<uint8_t>(65509, 0), {0x01, 0x08})), 0,
       kFileP00, 0x0801, kCartOff, ""},
      {"CRT of 95 bytes", "a.crt", Concat({CrtHeaderBytes({}), Seq(31)}), -3, kFilePrg, 0x3643, kCartOff,
       "** CRT file length must greater 0x60\n"},
      {"CRT hardware type 32", "a.crt", Concat({CrtHeaderBytes({.hardwareType = 32}), CrtChipBytes(0, 0, 0x8000, Seq(16))}),
       -8, kFilePrg, 0x3643, kCartOff, "** bad CRT file -- only CRT type 0 allowed. CRT-Type=32\n"},
      {"CRT 8K", "a.crt", Concat({CrtHeaderBytes({.exrom = 0, .game = 1}), CrtChipBytes(0, 0, 0x8000, Seq(16))}), 0,
       kFileCrt, 0x3643, kCart8K, ""},
      {"CRT off", "a.crt", Concat({CrtHeaderBytes({.exrom = 1, .game = 1}), CrtChipBytes(0, 0, 0x8000, Seq(16))}), 0,
       kFileCrt, 0x3643, kCartOff, ""},
      {"CRT 16K", "a.crt", Concat({CrtHeaderBytes({.exrom = 0, .game = 0}), CrtChipBytes(0, 0, 0x8000, Seq(16))}), 0,
       kFileCrt, 0x3643, kCart16K, ""},
      {"CRT Ultimax", "a.crt", Concat({CrtHeaderBytes({.exrom = 1, .game = 0}), CrtChipBytes(0, 0, 0x8000, Seq(16))}), 0,
       kFileCrt, 0x3643, kCartUltimax, ""},
      {"ZQF 8K", "a.zqf", ZqfWith(0x48, Seq(20), 2, 0x8000), 0, kFileZqf, 0x8000, kCart8K, ""},
      {"ZQF 16K", "a.zqf", ZqfWith(0x00, Seq(20)), 0, kFileZqf, 0x0801, kCart16K, ""},
      {"ZQF Ultimax", "a.zqf", ZqfWith(0x80, Seq(20)), 0, kFileZqf, 0x0801, kCartUltimax, ""},
      {"ZQF off", "a.zqf", ZqfWith(0xC0, Seq(20)), 0, kFileZqf, 0x0801, kCartOff, ""},
      {"ZQF cut", "a.zqf", Cut(ZqfWith(0xC0, Seq(20)), 80), -8, kFilePrg, 0x515A, kCartOff, "** bad ZQF file ...\n"},
  };
  for (const Case& c : cases) {
    Loaded l = Load(c.name, c.bytes);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(l.rc, c.rc);
    EXPECT_EQ(l.err, c.err);
    EXPECT_EQ(l.node.fileSize, c.bytes.size());
    EXPECT_EQ(l.node.fileKind, c.fileKind);
    EXPECT_EQ(l.node.loadAddr, c.loadAddr);
    EXPECT_EQ(l.node.cartMode, c.cartMode);
    bool keepsData = c.rc == 0 && c.fileKind != kFileZqf;
    // The raw file stays in the node only after a successful load of a kind other than ZQF;
    // refused files and ZQF modules leave fileData empty.
    EXPECT_EQ(l.node.fileData, keepsData ? c.bytes : std::vector<uint8_t>{});
    EXPECT_EQ(l.node.packageCount, c.rc == 0 && c.fileKind == kFileZqf ? 1 : 0);
  }
}

// The reader reports a missing file by code alone and prints nothing, yet the node already carries
// the file name.
TEST(ProgramLoader, ReadFileMissingFileIsSilent) {
  FPropNode node;
  testing::internal::CaptureStderr();
  EXPECT_EQ(FPropReadFile("/nonexistent/dir/x.prg", node), -99);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(node.fileName, "/nonexistent/dir/x.prg");
}

TEST(ProgramLoader, ReadFileTakesTheZqfSettings) {
  struct Case {
    std::string entryName;
    bool hasName;
    // An entry name that is empty or starts with "-" gives way to the module's own name, even when
    // hasName is set; "Mine" is kept.
    std::string name;
    // Each non-empty text counts with its ending zero: "MODULE" is 7 and "help one" 9. The empty
    // second help line adds nothing, and "unused" lies beyond the help count of 2.
    int32_t textSize;
  } cases[] = {
      {"", false, "MODULE", 7 + 9},
      {"", true, "MODULE", 7 + 9},
      {"-", true, "MODULE", 7 + 9},
      {"-x", true, "MODULE", 7 + 9},
      {"Mine", true, "Mine", 5 + 9},
  };
  for (const Case& c : cases) {
    // 0x78 is binary 0111 1000: the top bits 01 select 8K, and the three set bits below them turn
    // on all three flags. Config 0x48 further down keeps only the lowest of these, which is flag1.
    Loaded l = Load("m.zqf", ZqfWith(0x78, Seq(20), 4, 0xC000), c.entryName, c.hasName);
    ASSERT_EQ(l.rc, 0);
    const FPropNode& n = l.node;
    EXPECT_EQ(n.name, c.name);
    EXPECT_EQ(n.textSize, c.textSize) << c.entryName;
    EXPECT_EQ(n.config, 0x78u);
    EXPECT_EQ(n.cartMode, kCart8K);
    EXPECT_EQ(n.flag1, 1);
    EXPECT_EQ(n.flag2, 1);
    EXPECT_EQ(n.flag3, 1);
    EXPECT_EQ(n.system, 128);
    EXPECT_EQ(n.startMode, kStartSys);
    EXPECT_EQ(n.startAddr, 0x1234);
    EXPECT_EQ(n.loadMode, kLoadZqXrom);
    EXPECT_EQ(n.loadAddr, 0xC000);
    EXPECT_EQ(n.helpCount, 2);
    EXPECT_EQ(n.help, (std::array<std::string, 3>{"help one", "", ""}));
  }

  // Flags from config 0x48: flag1 only. A help count above three is held to
  // the three lines the record has; a record without packages keeps the
  // file's first word as load address.
  auto bytes = ZqfHeaderBytes({.helpCount = 7, .config = 0x48, .texts = {"N", "a", "bb", "ccc"}});
  Loaded l = Load("h.zqf", bytes);
  ASSERT_EQ(l.rc, 0);
  EXPECT_EQ(l.node.cartMode, kCart8K);
  EXPECT_EQ(l.node.flag1, 1);
  EXPECT_EQ(l.node.flag2, 0);
  EXPECT_EQ(l.node.flag3, 0);
  EXPECT_EQ(l.node.helpCount, 3);
  EXPECT_EQ(l.node.textSize, 2 + 2 + 3 + 4);
  EXPECT_EQ(l.node.loadAddr, 0x515A);
  EXPECT_EQ(l.node.loadMode, kLoadNone);
}

// True when the `size` bytes at `p` lie inside `owner`.
bool Inside(const uint8_t* p, size_t size, const std::vector<uint8_t>& owner) {
  // Compared as integers because ordering pointers into unrelated buffers has no specified result
  // in C++.
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto begin = reinterpret_cast<std::uintptr_t>(owner.data());
  // The size is checked before it is subtracted, as the unsigned difference would otherwise wrap.
  // With 40 owned bytes and a size of 30, offsets 0 to 10 pass.
  return !owner.empty() && at >= begin && size <= owner.size() && at - begin <= owner.size() - size;
}

// The content a node was given lies wholly inside what the node owns: its
// file or its own copy (a ZQF file's first package); and both sizes agree.
void ExpectContentOwned(const FPropNode& node) {
  // A failed ASSERT leaves only this function; the calling loop carries on and still counts the
  // variant as taken.
  ASSERT_NE(node.content, nullptr);
  EXPECT_GT(node.bufferSize, 0u);
  EXPECT_EQ(node.effectiveSize, node.bufferSize);
  const bool inside = Inside(node.content, node.bufferSize, node.fileData) ||
                      Inside(node.content, node.bufferSize, node.contentCopy);
  EXPECT_TRUE(inside) << "content outside the node's buffers, size " << node.bufferSize;
}

TEST(ProgramLoader, CutAndCorruptedFilesOfEveryKind) {
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"p.p00", P00File("P", Concat({{0x01, 0x08}, Seq(40)}))},
      {"c.crt", Concat({CrtHeaderBytes({.exrom = 0, .game = 0}), CrtChipBytes(0, 0, 0x8000, Seq(40)),
                        CrtChipBytes(0, 0, 0xA000, Seq(20))})},
      {"z.zqf", ZqfWith(0x40, Seq(30))},
      {"g.prg", Prg(0x0801, Seq(30))},
  };
  for (const auto& [name, full] : files) {
    // Every cut, and every byte of the first 80 set to values that confuse
    // length fields.
    std::vector<std::vector<uint8_t>> variants;
    for (size_t n = 0; n <= full.size(); ++n) variants.push_back(Cut(full, n));
    // For the CRT file these 80 bytes are exactly the 64-byte header and the 16-byte header of the
    // first CHIP packet.
    for (size_t at = 0; at < std::min<size_t>(full.size(), 80); ++at)
      for (uint8_t v : {0x00, 0x01, 0x7F, 0xFF}) variants.push_back(Patched(full, at, v));
    size_t taken = 0;
    for (size_t i = 0; i < variants.size(); ++i) {
      // The index leads back to the variant: up to full.size() it is the cut length, after that
      // four patches per offset. For the 68-byte P00 file, variant 75 is patch 6, so offset 1 set
      // to 0x7F.
      SCOPED_TRACE(name + " variant " + std::to_string(i));
      Loaded l = Load(name, variants[i]);
      // Refusing a damaged file is a valid outcome; only variants that both calls accept have
      // content to check.
      if (l.rc != 0) continue;
      l.node.entryType = kEntryFromFile;
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      int rc = FPropSetContent(l.node);
      testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStderr();
      if (rc != 0) continue;
      ExpectContentOwned(l.node);
      ++taken;
    }
    // Without this count the test would also pass if every variant were refused.
    EXPECT_GT(taken, 0u) << name << ": no variant was taken, so nothing was checked";
  }
}

}  // namespace
}  // namespace zq
