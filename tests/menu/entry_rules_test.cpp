// The rules of one entry: its content with the defaults of its entry type
// and of the cartridge type.
#include "menu/entry_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/fixtures.h"
#include "formats/program_fixture.h"
#include "support/test_support.h"

namespace zq {
namespace {

using fixtures::Concat;
using fixtures::CrtChipBytes;
using fixtures::CrtHeaderBytes;
using fixtures::Load;
using fixtures::Loaded;
using fixtures::P00File;
using fixtures::Seq;
using fixtures::ZqfChipBytes;
using fixtures::ZqfHeaderBytes;
using fixtures::ZqfWith;
using zqtest::Prg;

// An entry as the menu validation leaves it, with its file as FPropReadFile
// would have loaded it.
struct Entry {
  std::vector<uint8_t> file{};
  int32_t fileKind = kFilePrg;
  int32_t entryType = kEntryPrg;
  uint16_t loadAddr = 0;
  int32_t cartMode = kCartOff;
  int32_t startMode = kStartNone;
  int32_t loadMode = kLoadNone;
  uint8_t flag1 = 1, flag2 = 0, flag3 = 0;
};

struct Expect {
  int rc = 0;
  std::vector<uint8_t> content{};
  uint16_t loadAddr = 0;
  int32_t startMode = kStartNone;
  int32_t loadMode = kLoadNone;
  int32_t cartMode = kCartOff;
  uint32_t config = 0xC0;
  int32_t ultimax = 0;
  std::string out{};
  std::string err{};
};

struct SetContentCase {
  const char* what;
  int32_t cartType;
  Entry in;
  Expect want;
};

FPropNode MakeNode(const Entry& e) {
  FPropNode node;
  node.fileKind = e.fileKind;
  node.entryType = e.entryType;
  node.loadAddr = e.loadAddr;
  node.cartMode = e.cartMode;
  node.startMode = e.startMode;
  node.loadMode = e.loadMode;
  node.flag1 = e.flag1;
  node.flag2 = e.flag2;
  node.flag3 = e.flag3;
  if (e.fileKind == kFileZqf) {
    // A ZQF module is read as the builder reads it: its first package
    // becomes the node's copy and gives the load mode.
    Loaded l = Load("m.zqf", e.file);
    EXPECT_EQ(l.rc, 0);
    node.packageCount = l.node.packageCount;
    node.contentCopy = l.node.contentCopy;
    node.loadMode = l.node.loadMode;
  } else {
    node.fileData = e.file;
    node.fileSize = static_cast<uint32_t>(e.file.size());
  }
  return node;
}

const std::vector<uint8_t> kBody = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};

TEST(EntryRules, SetContentByEntryTypeAndFileKind) {
  const auto crt8k =
      Concat({CrtHeaderBytes({.exrom = 0, .game = 1}), CrtChipBytes(0, 0, 0x8000, Seq(16, 0x10)),
              CrtChipBytes(0, 1, 0x8000, Seq(16, 0x20))});
  const SetContentCase cases[] = {
      {"PRG program",
       1,
       {.file = Prg(0x0801, kBody), .loadAddr = 0x0801},
       {.content = kBody,
        .loadAddr = 0x0801,
        .startMode = kStartRun,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"8K from a PRG drops the load address",
       1,
       {.file = Prg(0x8000, kBody), .entryType = kEntry8K, .loadAddr = 0x8000},
       {.content = kBody,
        .loadAddr = 0x8000,
        .startMode = kStartReset,
        .loadMode = kLoadZqRam,
        .cartMode = kCart8K,
        .config = 0x68}},
      {"8K from a raw block keeps every byte",
       1,
       {.file = kBody, .fileKind = kFileBlk, .entryType = kEntry8K},
       {.content = kBody,
        .startMode = kStartReset,
        .loadMode = kLoadZqRam,
        .cartMode = kCart8K,
        .config = 0x68}},
      {"16K from a P00 drops the load address",
       1,
       {.file = P00File("R", Concat({{0x00, 0x80}, kBody})),
        .fileKind = kFileP00,
        .entryType = kEntry16K,
        .loadAddr = 0x8000},
       {.content = kBody,
        .loadAddr = 0x8000,
        .startMode = kStartRun,
        .loadMode = kLoadZqRam,
        .cartMode = kCart16K,
        .config = 0x28}},
      {"32K from a PRG drops the load address",
       1,
       {.file = Prg(0x8000, kBody), .entryType = kEntry32K, .loadAddr = 0x8000},
       {.content = kBody,
        .loadAddr = 0x8000,
        .startMode = kStartBasic,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"32K from a raw block keeps every byte",
       1,
       {.file = kBody, .fileKind = kFileBlk, .entryType = kEntry32K},
       {.content = kBody, .startMode = kStartBasic, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"UltiMax from a raw block keeps every byte",
       1,
       {.file = kBody, .fileKind = kFileBlk, .entryType = kEntryUltimax},
       {.content = kBody,
        .startMode = kStartReset,
        .loadMode = kLoadZqRam,
        .cartMode = kCartUltimax,
        .config = 0xA8,
        .ultimax = 1}},
      {"UltiMax from a PRG",
       1,
       {.file = Prg(0xE000, kBody), .entryType = kEntryUltimax, .loadAddr = 0xE000},
       {.content = kBody,
        .loadAddr = 0xE000,
        .startMode = kStartReset,
        .loadMode = kLoadZqRam,
        .cartMode = kCartUltimax,
        .config = 0xA8,
        .ultimax = 1}},
      {"BLK from a PRG drops the load address",
       1,
       {.file = Prg(0xC000, kBody), .entryType = kEntryBlk, .loadAddr = 0xC000},
       {.content = kBody,
        .loadAddr = 0xC000,
        .startMode = kStartBasic,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"BLK from a P00 drops the load address",
       1,
       {.file = P00File("B", Concat({{0x00, 0xC0}, kBody})),
        .fileKind = kFileP00,
        .entryType = kEntryBlk,
        .loadAddr = 0xC000},
       {.content = kBody,
        .loadAddr = 0xC000,
        .startMode = kStartRun,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"BLK from a raw block",
       1,
       {.file = kBody, .fileKind = kFileBlk, .entryType = kEntryBlk, .loadAddr = 0xC000},
       {.content = kBody,
        .loadAddr = 0xC000,
        .startMode = kStartBasic,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"BAS at $1001 runs",
       1,
       {.file = Prg(0x1001, kBody), .entryType = kEntryBas, .loadAddr = 0x1001},
       {.content = kBody,
        .loadAddr = 0x1001,
        .startMode = kStartRun,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"BAS elsewhere starts BASIC",
       1,
       {.file = Prg(0x2000, kBody), .entryType = kEntryBas, .loadAddr = 0x2000},
       {.content = kBody,
        .loadAddr = 0x2000,
        .startMode = kStartBasic,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"BAS2 sets $0801",
       1,
       {.file = Prg(0x1234, kBody), .entryType = kEntryBas2, .loadAddr = 0x1234},
       {.content = kBody,
        .loadAddr = 0x0801,
        .startMode = kStartRun,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"BAS3 sets $1001",
       1,
       {.file = Prg(0x1234, kBody), .entryType = kEntryBas3},
       {.content = kBody,
        .loadAddr = 0x1001,
        .startMode = kStartRun,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"BAS7 sets $1C01",
       1,
       {.file = Prg(0x1234, kBody), .entryType = kEntryBas7},
       {.content = kBody,
        .loadAddr = 0x1C01,
        .startMode = kStartRun,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"BIN",
       1,
       {.file = Prg(0x4000, kBody), .entryType = kEntryBin, .loadAddr = 0x4000},
       {.content = kBody,
        .loadAddr = 0x4000,
        .startMode = kStartBasic,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"type not given keeps the whole file",
       1,
       {.file = Prg(0x0801, kBody), .entryType = kEntryFromFile, .loadAddr = 0x0801},
       {.content = Prg(0x0801, kBody),
        .loadAddr = 0x0801,
        .startMode = kStartBasic,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"P00 whole payload",
       1,
       {.file = P00File("A", {0x01, 0x08, 1, 2, 3, 4}),
        .fileKind = kFileP00,
        .entryType = kEntryFromFile,
        .loadAddr = 0x0801},
       {.content = {0x01, 0x08, 1, 2, 3, 4},
        .loadAddr = 0x0801,
        .startMode = kStartRun,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"P00 as PRG",
       1,
       {.file = P00File("A", {0x01, 0x08, 1, 2, 3, 4}), .fileKind = kFileP00, .loadAddr = 0x0801},
       {.content = {1, 2, 3, 4},
        .loadAddr = 0x0801,
        .startMode = kStartRun,
        .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"CRT keeps its bytes",
       1,
       {.file = crt8k, .fileKind = kFileCrt, .entryType = kEntryCrt, .cartMode = kCart8K},
       {.content = Concat({Seq(16, 0x10), Seq(16, 0x20)}),
        .startMode = kStartReset,
        .loadMode = kLoadZqRam,
        .cartMode = kCart8K,
        .config = 0x68}},
      {"CRT as 8K keeps its bytes",
       1,
       {.file = crt8k, .fileKind = kFileCrt, .entryType = kEntry8K, .cartMode = kCart8K},
       {.content = Concat({Seq(16, 0x10), Seq(16, 0x20)}),
        .startMode = kStartReset,
        .loadMode = kLoadZqRam,
        .cartMode = kCart8K,
        .config = 0x68}},
      {"CRT that does not parse",
       1,
       {.file = Seq(40), .fileKind = kFileCrt, .entryType = kEntryCrt},
       {.rc = -3, .err = "** CRT file problem. rc=-2\n"}},
      {"CRT without data",
       1,
       {.file = Concat({CrtHeaderBytes({}), Seq(32)}), .fileKind = kFileCrt, .entryType = kEntryCrt},
       {.rc = -2,
        .startMode = kStartReset,
        .loadMode = kLoadZqRam,
        .out = "?file content error, lenght < 3: 0\n"}},
      {"ZQF first package, its load mode",
       1,
       {.file = ZqfWith(0x40, Seq(20), 3, 0x8000),
        .fileKind = kFileZqf,
        .entryType = kEntryZqf,
        .cartMode = kCart8K},
       {.content = Seq(20),
        .startMode = kStartBasic,
        .loadMode = kLoadZqRom,
        .cartMode = kCart8K,
        .config = 0x48}},
      {"ZQF as 8K keeps its bytes",
       1,
       {.file = ZqfWith(0x40, Seq(20), 2, 0x8000),
        .fileKind = kFileZqf,
        .entryType = kEntry8K,
        .cartMode = kCart8K},
       {.content = Seq(20),
        .startMode = kStartReset,
        .loadMode = kLoadZqRam,
        .cartMode = kCart8K,
        .config = 0x68}},
      {"ZQF of two bytes",
       1,
       {.file = ZqfWith(0x40, {1, 2}), .fileKind = kFileZqf, .entryType = kEntryZqf},
       {.rc = -2, .content = {1, 2}, .loadMode = kLoadC64Ram, .out = "?file content error, lenght < 3: 2\n"}},
      {"ZQF without packages",
       1,
       {.file = ZqfHeaderBytes({}), .fileKind = kFileZqf, .entryType = kEntryZqf},
       {.rc = -2, .out = "error ZqfGetContent() :: RC=-2\n?file content error, lenght < 3: 0\n"}},
      {"PRG of two bytes",
       1,
       {.file = {0x01, 0x08}},
       {.rc = -2, .content = {0x01, 0x08}, .out = "?file content error, lenght < 3: 2\n"}},
      {"P00 of 64K",
       1,
       {.file = P00File("A", std::vector<uint8_t>(65510, 1)), .fileKind = kFileP00},
       {.rc = -2,
        .startMode = kStartRun,
        .out = "error reading P00 file: P00New() :: RC=-3\n?file content error, lenght < 3: 0\n"}},
      {"EasyFlash 8K runs from ROM",
       9,
       {.file = Prg(0x8000, kBody), .entryType = kEntry8K, .loadAddr = 0x8000, .loadMode = kLoadZqRam},
       {.content = kBody,
        .loadAddr = 0x8000,
        .startMode = kStartReset,
        .loadMode = kLoadZqRom,
        .cartMode = kCart8K,
        .config = 0x48}},
      {"ZQ-1 8K keeps ZQ RAM",
       1,
       {.file = Prg(0x8000, kBody), .entryType = kEntry8K, .loadAddr = 0x8000, .loadMode = kLoadZqRam},
       {.content = kBody,
        .loadAddr = 0x8000,
        .startMode = kStartReset,
        .loadMode = kLoadZqRam,
        .cartMode = kCart8K,
        .config = 0x68}},
      {"EasyFlash 16K runs from ROM",
       9,
       {.file = Prg(0x8000, kBody), .entryType = kEntry16K},
       {.content = kBody,
        .startMode = kStartReset,
        .loadMode = kLoadZqRom,
        .cartMode = kCart16K,
        .config = 0x08}},
      {"EasyFlash program stays in RAM",
       9,
       {.file = Prg(0x0801, kBody)},
       {.content = kBody, .startMode = kStartRun, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"MagicDesk 16K keeps ZQ RAM",
       8,
       {.file = Prg(0x8000, kBody), .entryType = kEntry16K},
       {.content = kBody,
        .startMode = kStartReset,
        .loadMode = kLoadZqRam,
        .cartMode = kCart16K,
        .config = 0x28}},
      {"MagicDesk 8K runs from ROM",
       8,
       {.file = Prg(0x8000, kBody), .entryType = kEntry8K},
       {.content = kBody,
        .startMode = kStartReset,
        .loadMode = kLoadZqRom,
        .cartMode = kCart8K,
        .config = 0x48}},
      {"Hucky 8K runs from ROM",
       7,
       {.file = Prg(0x8000, kBody), .entryType = kEntry8K},
       {.content = kBody,
        .startMode = kStartReset,
        .loadMode = kLoadZqRom,
        .cartMode = kCart8K,
        .config = 0x48}},
      {"flags 2 and 3 without flag 1",
       1,
       {.file = Prg(0x0801, kBody), .flag1 = 0, .flag2 = 1, .flag3 = 1},
       {.content = kBody, .startMode = kStartRun, .loadMode = kLoadC64Ram, .config = 0xF0}},
      {"ZQ XROM sets bit 5",
       1,
       {.file = Prg(0x0801, kBody), .loadMode = kLoadZqXrom},
       {.content = kBody, .startMode = kStartRun, .loadMode = kLoadZqXrom, .config = 0xE8}},
      {"RAM keyword passes through",
       1,
       {.file = Prg(0x0801, kBody), .loadMode = kLoadRam},
       {.content = kBody, .startMode = kStartRun, .loadMode = kLoadRam, .config = 0xC8}},
      {"given start mode stays",
       1,
       {.file = Prg(0x8000, kBody), .entryType = kEntry8K, .startMode = kStartSys},
       {.content = kBody,
        .startMode = kStartSys,
        .loadMode = kLoadZqRam,
        .cartMode = kCart8K,
        .config = 0x68}},
  };
  for (const SetContentCase& c : cases) {
    SCOPED_TRACE(c.what);
    FPropNode node = MakeNode(c.in);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int rc = EntrySetContent(CartTypeRules(c.cartType), node);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, c.want.rc);
    EXPECT_EQ(out, c.want.out);
    EXPECT_EQ(err, c.want.err);
    if (rc == -3) {
      EXPECT_EQ(node.content, nullptr);
      EXPECT_EQ(node.bufferSize, 0u);
      continue;
    }
    std::vector<uint8_t> content;
    if (node.content) content.assign(node.content, node.content + node.bufferSize);
    EXPECT_EQ(content, c.want.content);
    EXPECT_EQ(node.bufferSize, c.want.content.size());
    EXPECT_EQ(node.effectiveSize, node.bufferSize);
    EXPECT_EQ(node.startMode, c.want.startMode);
    EXPECT_EQ(node.loadMode, c.want.loadMode);
    if (rc != 0) continue;
    EXPECT_EQ(node.loadAddr, c.want.loadAddr);
    EXPECT_EQ(node.cartMode, c.want.cartMode);
    EXPECT_EQ(node.config, c.want.config);
    EXPECT_EQ(node.ultimax, c.want.ultimax);
  }
}

TEST(EntryRules, ContentOfAFileReadFromDisk) {
  // The full road: an 8K ROM given as a PRG file for $8000 lands in the
  // image as its 8192 ROM bytes.
  std::vector<uint8_t> rom = Seq(8192, 7);
  Loaded l = Load("rom.prg", Prg(0x8000, rom));
  ASSERT_EQ(l.rc, 0);
  l.node.entryType = kEntry8K;
  ASSERT_EQ(EntrySetContent(CartTypeRules(kCartZq1), l.node), 0);
  ASSERT_EQ(l.node.bufferSize, 8192u);
  EXPECT_EQ(std::vector<uint8_t>(l.node.content, l.node.content + 8192), rom);

  // A ZQF entry's content is its first package, held by the node.
  Loaded z =
      Load("m.zqf", Concat({ZqfHeaderBytes({.packageCount = 2}), ZqfChipBytes(0, 1, 0x801, 1, Seq(5, 1)),
                            ZqfChipBytes(1, 1, 0x801, 1, Seq(9, 50))}));
  ASSERT_EQ(z.rc, 0);
  z.node.entryType = kEntryZqf;
  ASSERT_EQ(EntrySetContent(CartTypeRules(kCartZq1), z.node), 0);
  EXPECT_EQ(std::vector<uint8_t>(z.node.content, z.node.content + z.node.bufferSize), Seq(5, 1));
  EXPECT_EQ(z.node.content, z.node.contentCopy.data());
}

}  // namespace
}  // namespace zq
