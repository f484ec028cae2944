/*
 * Tests the two steps that turn a file on disk into the content of a menu entry. FPropReadFile
 * classifies the file by signature, extension, size and first word and fills an FPropNode;
 * FPropSetContent then needs that node, with its entry type set, and picks the content bytes, load
 * address, start mode, load mode and config byte. Load runs the first step on a temporary file,
 * while MakeNode builds a node directly so that the second step can be tested alone. The later
 * tests run both steps in sequence, at the end with cut and corrupted input.
 */
#include "formats/program_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/verbosity.h"
#include "formats/fixtures.h"
#include "formats/zqf.h"
#include "support/test_support.h"

namespace zq {
namespace {

using fixtures::Concat;
using fixtures::CrtChipBytes;
using fixtures::CrtHeaderBytes;
using fixtures::Cut;
using fixtures::Patched;
using fixtures::P00File;
using fixtures::ZqfChipBytes;
using fixtures::ZqfHeaderBytes;
using zqtest::Prg;

// Values count up from `first` and wrap after 255, so two blocks with different starting values
// can be told apart.
std::vector<uint8_t> Seq(size_t n, uint8_t first = 0) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

// Overwrites in place, so the length stays exact: a file of 8192 bytes can get $0801 as its first
// word and still have 8192 bytes. `first` must not be longer than `bytes`, because the copy does
// not grow the vector.
std::vector<uint8_t> WithFirst(std::vector<uint8_t> bytes, std::vector<uint8_t> first) {
  std::copy(first.begin(), first.end(), bytes.begin());
  return bytes;
}

// The texts take 7 + 9 + 1 + 7 = 24 bytes with their terminators, so the file header is 56 bytes
// long and the packet's data starts at offset 72. The help count is 2 although a third help line
// is stored, which lets a test see that the extra line is ignored.
std::vector<uint8_t> ZqfWith(uint8_t config, const std::vector<uint8_t>& data, uint8_t loadMode = 1,
                             uint16_t loadAddr = 0x0801) {
  return Concat({ZqfHeaderBytes({.packageCount = 1, .startMode = 3, .startAddr = 0x1234,
                                 .helpCount = 2, .config = config, .hardwareType = 128,
                                 .texts = {"MODULE", "help one", "", "unused"}}),
                 ZqfChipBytes(0, 1, loadAddr, loadMode, data)});
}

struct Loaded {
  int rc;
  FPropNode node;
  std::string err;
};

// The file name matters, since its extension takes part in the classification. The entry name and
// its flag are set before the read because the read decides from them whether a ZQF module name is
// taken over. The node is used after the temporary directory's scope has ended, so it has to carry
// its data in memory.
Loaded Load(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& entryName = "",
            bool hasName = false) {
  zqtest::TempDir dir;
  zqtest::WriteFile(dir.File(name), bytes);
  Loaded out{0, {}, {}};
  out.node.name = entryName;
  out.node.hasName = hasName;
  testing::internal::CaptureStderr();
  out.rc = FPropReadFile(dir.File(name), out.node);
  out.err = testing::internal::GetCapturedStderr();
  return out;
}

TEST(ProgramLoader, ReadFileClassifies) {
  // A signature wins over the extension: a P00 image called a.prg is still a P00. The .PRG and
  // .Bin rows show that the extension is matched without regard to case and overrides the first
  // word. With neither to go by, 8192 and 16384 bytes mean a raw block at address 0, and at other
  // sizes the first word decides: $0801 makes a program, $1001 a block that keeps the word as its
  // address.
  struct Case {
    const char* what;
    std::string name;
    std::vector<uint8_t> bytes;
    int rc;
    int32_t fileKind;
    // The first two bytes read as a little-endian word stay here even when they are no address:
    // "C6" gives 0x3643 and "ZQ" gives 0x515A. P00 and ZQF files replace the word once they are
    // accepted, a CRT file does not. The 15-byte row expects 0, so the length check comes before
    // the word is taken.
    uint16_t loadAddr;
    // For ZQF files the mode follows the top two bits of the config byte: 0x00 is 16K, 0x40 is 8K,
    // 0x80 is Ultimax and 0xC0 is off. CRT files get it from their EXROM and GAME bytes in the
    // same arrangement.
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
    // The size is recorded for refused files as well, so it says nothing about whether the read
    // succeeded.
    EXPECT_EQ(l.node.fileSize, c.bytes.size());
    EXPECT_EQ(l.node.fileKind, c.fileKind);
    EXPECT_EQ(l.node.loadAddr, c.loadAddr);
    EXPECT_EQ(l.node.cartMode, c.cartMode);
    // An accepted ZQF file lives on as its parsed record and a refused file is not kept at all, so
    // in both cases the raw bytes must be gone. Code that reads fileData has to check the kind
    // first.
    bool keepsData = c.rc == 0 && c.fileKind != kFileZqf;
    EXPECT_EQ(l.node.fileData, keepsData ? c.bytes : std::vector<uint8_t>{});
    EXPECT_EQ(l.node.zqfRecord != nullptr, c.rc == 0 && c.fileKind == kFileZqf);
  }
}

TEST(ProgramLoader, ReadFileMissingFileIsSilent) {
  FPropNode node;
  testing::internal::CaptureStderr();
  // A file that cannot be read has its own code, and unlike the refused files in the table above
  // it prints no message. The name is stored in the node all the same.
  EXPECT_EQ(FPropReadFile("/nonexistent/dir/x.prg", node), -99);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(node.fileName, "/nonexistent/dir/x.prg");
}

TEST(ProgramLoader, ReadFileTakesTheZqfSettings) {
  // A name that is empty or begins with '-' gives way to the module name from the file, even when
  // hasName is set; "Mine" stays.
  struct Case {
    std::string entryName;
    bool hasName;
    std::string name;
    // Each text counts with its terminator: "MODULE" takes 7 and "help one" 9, while the empty
    // second help line adds nothing. With the entry's own name "Mine" the first part is 5, so the
    // size follows the name finally chosen and not the one in the file.
    int32_t textSize;
  } cases[] = {
      {"", false, "MODULE", 7 + 9},
      {"", true, "MODULE", 7 + 9},
      {"-", true, "MODULE", 7 + 9},
      {"-x", true, "MODULE", 7 + 9},
      {"Mine", true, "Mine", 5 + 9},
  };
  for (const Case& c : cases) {
    // 0x78 is 0x40 for 8K plus 0x38 for the three flags. Load mode 4 and address 0xC000 come from
    // the package, start mode 3 and address 0x1234 from the file header.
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
  // With no package to supply an address, the word made of 'Z' and 'Q' from the signature remains.
  EXPECT_EQ(l.node.loadAddr, 0x515A);
  EXPECT_EQ(l.node.loadMode, kLoadNone);
}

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
  // Because flag1 is on by default, most expected config values contain 0x08; a plain program with
  // the cartridge off gives 0xC0 + 0x08 = 0xC8.
  uint8_t flag1 = 1, flag2 = 0, flag3 = 0;
};

// The defaults let a row name just the fields that differ. Designated initializers must follow the
// declaration order, so moving a member here or in Entry breaks the rows below.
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
  // As the row titles show, 1 stands for ZQ-1, 7 for Hucky, 8 for MagicDesk and 9 for EasyFlash.
  // The number affects the load mode and, through it, bit 5 of config.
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
  // For a ZQF entry the content comes from the parsed record, so the bytes are parsed here and
  // fileData stays empty, just as after a real read. EXPECT_EQ is used because the ASSERT macros
  // need a function that returns void.
  if (e.fileKind == kFileZqf) {
    std::unique_ptr<ZqfRecord> record;
    EXPECT_EQ(ZqfReadBuf(record, e.file), 0);
    node.zqfRecord = std::move(record);
  } else {
    node.fileData = e.file;
    node.fileSize = static_cast<uint32_t>(e.file.size());
  }
  return node;
}

// None of these values occurs in the load addresses used with them, so an address that was wrongly
// kept in front, or a body byte that was wrongly dropped, is visible at once.
const std::vector<uint8_t> kBody = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};

TEST(ProgramLoader, SetContentByEntryTypeAndFileKind) {
  // Two packets in different banks start at 0x10 and 0x20, so the expected 32 bytes prove that the
  // packets are joined in file order without their headers.
  const auto crt8k = Concat({CrtHeaderBytes({.exrom = 0, .game = 1}), CrtChipBytes(0, 0, 0x8000, Seq(16, 0x10)),
                             CrtChipBytes(0, 1, 0x8000, Seq(16, 0x20))});
  // Config is put together from the results: 8K gives 0x40, ZQ RAM adds 0x20 and flag1 adds 0x08,
  // hence 0x68. EasyFlash turns the same 8K entry into ZQ ROM even if ZQ RAM was asked for, which
  // removes 0x20 and leaves 0x48. MagicDesk does so for 8K but keeps ZQ RAM for 16K. In the P00
  // rows the start mode is RUN even for a 16K entry, where the same type from a PRG resets.
  const SetContentCase cases[] = {
      {"PRG program", 1, {.file = Prg(0x0801, kBody), .loadAddr = 0x0801},
       {.content = kBody, .loadAddr = 0x0801, .startMode = kStartRun, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"8K from a PRG drops the load address", 1,
       {.file = Prg(0x8000, kBody), .entryType = kEntry8K, .loadAddr = 0x8000},
       {.content = kBody, .loadAddr = 0x8000, .startMode = kStartReset, .loadMode = kLoadZqRam,
        .cartMode = kCart8K, .config = 0x68}},
      {"8K from a raw block keeps every byte", 1,
       {.file = kBody, .fileKind = kFileBlk, .entryType = kEntry8K},
       {.content = kBody, .startMode = kStartReset, .loadMode = kLoadZqRam, .cartMode = kCart8K, .config = 0x68}},
      {"16K from a P00 drops the load address", 1,
       {.file = P00File("R", Concat({{0x00, 0x80}, kBody})), .fileKind = kFileP00, .entryType = kEntry16K,
        .loadAddr = 0x8000},
       {.content = kBody, .loadAddr = 0x8000, .startMode = kStartRun, .loadMode = kLoadZqRam,
        .cartMode = kCart16K, .config = 0x28}},
      {"32K from a PRG drops the load address", 1,
       {.file = Prg(0x8000, kBody), .entryType = kEntry32K, .loadAddr = 0x8000},
       {.content = kBody, .loadAddr = 0x8000, .startMode = kStartBasic, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"32K from a raw block keeps every byte", 1, {.file = kBody, .fileKind = kFileBlk, .entryType = kEntry32K},
       {.content = kBody, .startMode = kStartBasic, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"UltiMax from a raw block keeps every byte", 1,
       {.file = kBody, .fileKind = kFileBlk, .entryType = kEntryUltimax},
       {.content = kBody, .startMode = kStartReset, .loadMode = kLoadZqRam, .cartMode = kCartUltimax,
        .config = 0xA8, .ultimax = 1}},
      {"UltiMax from a PRG", 1, {.file = Prg(0xE000, kBody), .entryType = kEntryUltimax, .loadAddr = 0xE000},
       {.content = kBody, .loadAddr = 0xE000, .startMode = kStartReset, .loadMode = kLoadZqRam,
        .cartMode = kCartUltimax, .config = 0xA8, .ultimax = 1}},
      {"BLK from a PRG drops the load address", 1,
       {.file = Prg(0xC000, kBody), .entryType = kEntryBlk, .loadAddr = 0xC000},
       {.content = kBody, .loadAddr = 0xC000, .startMode = kStartBasic, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"BLK from a P00 drops the load address", 1,
       {.file = P00File("B", Concat({{0x00, 0xC0}, kBody})), .fileKind = kFileP00, .entryType = kEntryBlk,
        .loadAddr = 0xC000},
       {.content = kBody, .loadAddr = 0xC000, .startMode = kStartRun, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"BLK from a raw block", 1, {.file = kBody, .fileKind = kFileBlk, .entryType = kEntryBlk, .loadAddr = 0xC000},
       {.content = kBody, .loadAddr = 0xC000, .startMode = kStartBasic, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"BAS at $1001 runs", 1, {.file = Prg(0x1001, kBody), .entryType = kEntryBas, .loadAddr = 0x1001},
       {.content = kBody, .loadAddr = 0x1001, .startMode = kStartRun, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"BAS elsewhere starts BASIC", 1, {.file = Prg(0x2000, kBody), .entryType = kEntryBas, .loadAddr = 0x2000},
       {.content = kBody, .loadAddr = 0x2000, .startMode = kStartBasic, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"BAS2 sets $0801", 1, {.file = Prg(0x1234, kBody), .entryType = kEntryBas2, .loadAddr = 0x1234},
       {.content = kBody, .loadAddr = 0x0801, .startMode = kStartRun, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"BAS3 sets $1001", 1, {.file = Prg(0x1234, kBody), .entryType = kEntryBas3},
       {.content = kBody, .loadAddr = 0x1001, .startMode = kStartRun, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"BAS7 sets $1C01", 1, {.file = Prg(0x1234, kBody), .entryType = kEntryBas7},
       {.content = kBody, .loadAddr = 0x1C01, .startMode = kStartRun, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"BIN", 1, {.file = Prg(0x4000, kBody), .entryType = kEntryBin, .loadAddr = 0x4000},
       {.content = kBody, .loadAddr = 0x4000, .startMode = kStartBasic, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"type not given keeps the whole file", 1,
       {.file = Prg(0x0801, kBody), .entryType = kEntryFromFile, .loadAddr = 0x0801},
       {.content = Prg(0x0801, kBody), .loadAddr = 0x0801, .startMode = kStartBasic, .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"P00 whole payload", 1,
       {.file = P00File("A", {0x01, 0x08, 1, 2, 3, 4}), .fileKind = kFileP00, .entryType = kEntryFromFile,
        .loadAddr = 0x0801},
       {.content = {0x01, 0x08, 1, 2, 3, 4}, .loadAddr = 0x0801, .startMode = kStartRun, .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"P00 as PRG", 1,
       {.file = P00File("A", {0x01, 0x08, 1, 2, 3, 4}), .fileKind = kFileP00, .loadAddr = 0x0801},
       {.content = {1, 2, 3, 4}, .loadAddr = 0x0801, .startMode = kStartRun, .loadMode = kLoadC64Ram,
        .config = 0xC8}},
      {"CRT keeps its bytes", 1, {.file = crt8k, .fileKind = kFileCrt, .entryType = kEntryCrt, .cartMode = kCart8K},
       {.content = Concat({Seq(16, 0x10), Seq(16, 0x20)}), .startMode = kStartReset, .loadMode = kLoadZqRam,
        .cartMode = kCart8K, .config = 0x68}},
      {"CRT as 8K keeps its bytes", 1, {.file = crt8k, .fileKind = kFileCrt, .entryType = kEntry8K, .cartMode = kCart8K},
       {.content = Concat({Seq(16, 0x10), Seq(16, 0x20)}), .startMode = kStartReset, .loadMode = kLoadZqRam,
        .cartMode = kCart8K, .config = 0x68}},
      {"CRT that does not parse", 1, {.file = Seq(40), .fileKind = kFileCrt, .entryType = kEntryCrt},
       {.rc = -3, .err = "** CRT file problem. rc=-2\n"}},
      {"CRT without data", 1,
       {.file = Concat({CrtHeaderBytes({}), Seq(32)}), .fileKind = kFileCrt, .entryType = kEntryCrt},
       {.rc = -2, .startMode = kStartReset, .loadMode = kLoadZqRam, .out = "?file content error, lenght < 3: 0\n"}},
      {"ZQF first package, its load mode", 1,
       {.file = ZqfWith(0x40, Seq(20), 3, 0x8000), .fileKind = kFileZqf, .entryType = kEntryZqf, .cartMode = kCart8K},
       {.content = Seq(20), .startMode = kStartBasic, .loadMode = kLoadZqRom, .cartMode = kCart8K, .config = 0x48}},
      {"ZQF as 8K keeps its bytes", 1,
       {.file = ZqfWith(0x40, Seq(20), 2, 0x8000), .fileKind = kFileZqf, .entryType = kEntry8K, .cartMode = kCart8K},
       {.content = Seq(20), .startMode = kStartReset, .loadMode = kLoadZqRam, .cartMode = kCart8K, .config = 0x68}},
      {"ZQF of two bytes", 1, {.file = ZqfWith(0x40, {1, 2}), .fileKind = kFileZqf, .entryType = kEntryZqf},
       {.rc = -2, .content = {1, 2}, .loadMode = kLoadC64Ram, .out = "?file content error, lenght < 3: 2\n"}},
      {"ZQF without packages", 1,
       {.file = ZqfHeaderBytes({}), .fileKind = kFileZqf, .entryType = kEntryZqf},
       {.rc = -2, .out = "error ZqfGetContent() :: RC=-2\n?file content error, lenght < 3: 0\n"}},
      {"PRG of two bytes", 1, {.file = {0x01, 0x08}},
       {.rc = -2, .content = {0x01, 0x08}, .out = "?file content error, lenght < 3: 2\n"}},
      {"P00 of 64K", 1,
       {.file = P00File("A", std::vector<uint8_t>(65510, 1)), .fileKind = kFileP00},
       {.rc = -2, .startMode = kStartRun,
        .out = "error reading P00 file: P00New() :: RC=-3\n?file content error, lenght < 3: 0\n"}},
      {"EasyFlash 8K runs from ROM", 9,
       {.file = Prg(0x8000, kBody), .entryType = kEntry8K, .loadAddr = 0x8000, .loadMode = kLoadZqRam},
       {.content = kBody, .loadAddr = 0x8000, .startMode = kStartReset, .loadMode = kLoadZqRom,
        .cartMode = kCart8K, .config = 0x48}},
      {"ZQ-1 8K keeps ZQ RAM", 1,
       {.file = Prg(0x8000, kBody), .entryType = kEntry8K, .loadAddr = 0x8000, .loadMode = kLoadZqRam},
       {.content = kBody, .loadAddr = 0x8000, .startMode = kStartReset, .loadMode = kLoadZqRam,
        .cartMode = kCart8K, .config = 0x68}},
      {"EasyFlash 16K runs from ROM", 9, {.file = Prg(0x8000, kBody), .entryType = kEntry16K},
       {.content = kBody, .startMode = kStartReset, .loadMode = kLoadZqRom, .cartMode = kCart16K, .config = 0x08}},
      {"EasyFlash program stays in RAM", 9, {.file = Prg(0x0801, kBody)},
       {.content = kBody, .startMode = kStartRun, .loadMode = kLoadC64Ram, .config = 0xC8}},
      {"MagicDesk 16K keeps ZQ RAM", 8, {.file = Prg(0x8000, kBody), .entryType = kEntry16K},
       {.content = kBody, .startMode = kStartReset, .loadMode = kLoadZqRam, .cartMode = kCart16K, .config = 0x28}},
      {"MagicDesk 8K runs from ROM", 8, {.file = Prg(0x8000, kBody), .entryType = kEntry8K},
       {.content = kBody, .startMode = kStartReset, .loadMode = kLoadZqRom, .cartMode = kCart8K, .config = 0x48}},
      {"Hucky 8K runs from ROM", 7, {.file = Prg(0x8000, kBody), .entryType = kEntry8K},
       {.content = kBody, .startMode = kStartReset, .loadMode = kLoadZqRom, .cartMode = kCart8K, .config = 0x48}},
      {"flags 2 and 3 without flag 1", 1, {.file = Prg(0x0801, kBody), .flag1 = 0, .flag2 = 1, .flag3 = 1},
       {.content = kBody, .startMode = kStartRun, .loadMode = kLoadC64Ram, .config = 0xF0}},
      {"ZQ XROM sets bit 5", 1, {.file = Prg(0x0801, kBody), .loadMode = kLoadZqXrom},
       {.content = kBody, .startMode = kStartRun, .loadMode = kLoadZqXrom, .config = 0xE8}},
      {"RAM keyword passes through", 1, {.file = Prg(0x0801, kBody), .loadMode = kLoadRam},
       {.content = kBody, .startMode = kStartRun, .loadMode = kLoadRam, .config = 0xC8}},
      {"given start mode stays", 1, {.file = Prg(0x8000, kBody), .entryType = kEntry8K, .startMode = kStartSys},
       {.content = kBody, .startMode = kStartSys, .loadMode = kLoadZqRam, .cartMode = kCart8K, .config = 0x68}},
  };
  for (const SetContentCase& c : cases) {
    SCOPED_TRACE(c.what);
    FPropList list;
    list.cartType = c.cartType;
    FPropNode node = MakeNode(c.in);
    // Both streams are captured because the failures are split between them: the CRT file that
    // does not parse is reported on stderr with -3, the content errors with -2 on stdout.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int rc = FPropSetContent(list, node);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, c.want.rc);
    EXPECT_EQ(out, c.want.out);
    EXPECT_EQ(err, c.want.err);
    // With -3 the function stops before any content is attached, so the mode fields have no
    // expected values and the rest of the checks are skipped.
    if (rc == -3) {
      EXPECT_EQ(node.content, nullptr);
      EXPECT_EQ(node.bufferSize, 0u);
      continue;
    }
    std::vector<uint8_t> content;
    if (node.content) content.assign(node.content, node.content + node.bufferSize);
    // This also holds for -2: content shorter than 3 bytes is refused but stays attached, as in
    // the two-byte PRG, which even keeps its address bytes. A caller must go by the result code
    // and not by a non-null pointer.
    EXPECT_EQ(content, c.want.content);
    EXPECT_EQ(node.bufferSize, c.want.content.size());
    EXPECT_EQ(node.effectiveSize, node.bufferSize);
    EXPECT_EQ(node.startMode, c.want.startMode);
    EXPECT_EQ(node.loadMode, c.want.loadMode);
    // Rows that fail with -2 leave the address, cartridge mode and config at the defaults of
    // Expect, which are not meant as expectations, so the comparison ends here.
    if (rc != 0) continue;
    EXPECT_EQ(node.loadAddr, c.want.loadAddr);
    EXPECT_EQ(node.cartMode, c.want.cartMode);
    EXPECT_EQ(node.config, c.want.config);
    EXPECT_EQ(node.ultimax, c.want.ultimax);
  }
}

TEST(ProgramLoader, ContentOfAFileReadFromDisk) {
  // The full road: an 8K ROM given as a PRG file for $8000 lands in the
  // image as its 8192 ROM bytes.
  std::vector<uint8_t> rom = Seq(8192, 7);
  Loaded l = Load("rom.prg", Prg(0x8000, rom));
  ASSERT_EQ(l.rc, 0);
  // The entry type is chosen between the two steps. It is what makes the second step drop the two
  // address bytes and return 8192 bytes; with kEntryFromFile they would stay in front of the ROM.
  l.node.entryType = kEntry8K;
  FPropList list;
  list.cartType = 1;
  ASSERT_EQ(FPropSetContent(list, l.node), 0);
  ASSERT_EQ(l.node.bufferSize, 8192u);
  EXPECT_EQ(std::vector<uint8_t>(l.node.content, l.node.content + 8192), rom);

  // A ZQF entry's content is its first package, held by the record.
  Loaded z = Load("m.zqf", Concat({ZqfHeaderBytes({.packageCount = 2}), ZqfChipBytes(0, 1, 0x801, 1, Seq(5, 1)),
                                   ZqfChipBytes(1, 1, 0x801, 1, Seq(9, 50))}));
  ASSERT_EQ(z.rc, 0);
  z.node.entryType = kEntryZqf;
  ASSERT_EQ(FPropSetContent(list, z.node), 0);
  EXPECT_EQ(std::vector<uint8_t>(z.node.content, z.node.content + z.node.bufferSize), Seq(5, 1));
  // The content is a view into the record and not a copy, so the record must stay alive and its
  // package data unchanged for as long as the content is used.
  EXPECT_EQ(z.node.content, z.node.zqfRecord->packages[0].data.data());
}

// True when the `size` bytes at `p` lie inside `owner`.
bool Inside(const uint8_t* p, size_t size, const std::vector<uint8_t>& owner) {
  // The addresses are compared as integers, since ordering pointers into unrelated buffers with <
  // or >= gives an unspecified result.
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto begin = reinterpret_cast<std::uintptr_t>(owner.data());
  // The tests run left to right so that no subtraction wraps: `at` is known to be at or after
  // `begin`, and `size` to fit in the owner, before the differences are formed. With 40 bytes
  // owned and 30 asked for, the offset may be at most 10.
  return !owner.empty() && at >= begin && size <= owner.size() && at - begin <= owner.size() - size;
}

// The content a node was given lies wholly inside what the node owns: its
// file, its own copy or a package of its ZQF record; and both sizes agree.
void ExpectContentOwned(const FPropNode& node) {
  // A failure here leaves this helper but not the calling test, which goes on with the next
  // variant. It keeps a null pointer out of the range checks below.
  ASSERT_NE(node.content, nullptr);
  EXPECT_GT(node.bufferSize, 0u);
  EXPECT_EQ(node.effectiveSize, node.bufferSize);
  bool inside = Inside(node.content, node.bufferSize, node.fileData) ||
                Inside(node.content, node.bufferSize, node.contentCopy);
  if (node.zqfRecord)
    for (const ZqfChip& package : node.zqfRecord->packages)
      inside = inside || Inside(node.content, node.bufferSize, package.data);
  EXPECT_TRUE(inside) << "content outside the node's buffers, size " << node.bufferSize;
}

TEST(ProgramLoader, CutAndCorruptedFilesOfEveryKind) {
  // The CRT file has two packets and the ZQF file one, so that damage to a length field can point
  // beyond a packet as well as beyond the file.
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
    // The last cut has the full length, so the undamaged file is among the variants too.
    for (size_t n = 0; n <= full.size(); ++n) variants.push_back(Cut(full, n));
    // 80 bytes cover the 64-byte CRT header and the 16 header bytes of its first packet, and also
    // the ZQF headers, which end at 72. The lower of the two limits matters for the P00 file of 68
    // bytes, because Patched throws when the position lies outside the vector.
    for (size_t at = 0; at < std::min<size_t>(full.size(), 80); ++at)
      for (uint8_t v : {0x00, 0x01, 0x7F, 0xFF}) variants.push_back(Patched(full, at, v));
    size_t taken = 0;
    for (size_t i = 0; i < variants.size(); ++i) {
      SCOPED_TRACE(name + " variant " + std::to_string(i));
      Loaded l = Load(name, variants[i]);
      // A refusal by either step is a valid outcome for a damaged file, and which variants are
      // refused is left open. What counts is that accepted ones point to memory the node owns.
      if (l.rc != 0) continue;
      FPropList list;
      // This type leaves the handling to the detected file kind, so a variant whose signature was
      // damaged is followed as whatever it was classified as.
      l.node.entryType = kEntryFromFile;
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      int rc = FPropSetContent(list, l.node);
      // The captured text is thrown away; ending the capture matters, since gtest allows one
      // capture per stream at a time and the next variant starts a new one.
      testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStderr();
      if (rc != 0) continue;
      ExpectContentOwned(l.node);
      ++taken;
    }
    // Without this count a loader that refused every variant would pass the test with none of the
    // ownership checks run.
    EXPECT_GT(taken, 0u) << name << ": no variant was taken, so nothing was checked";
  }
}

}  // namespace
}  // namespace zq
