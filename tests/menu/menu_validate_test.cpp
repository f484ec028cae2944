#include "menu/menu_validate.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/verbosity.h"
#include "formats/fixtures.h"
#include "formats/zqf.h"
#include "menu/palette.h"
#include "support/test_support.h"

namespace {

using zq::CsvRow;
using zq::FPropList;
using zq::FPropNode;

// A CRT file image with the EXROM and GAME lines and one CHIP packet of
// `dataSize` bytes at $8000 (none when 0: the file is then just long enough
// to be read).
std::vector<uint8_t> Crt(uint8_t exrom, uint8_t game, size_t dataSize) {
  using namespace zq::fixtures;
  const std::vector<uint8_t> header = CrtHeaderBytes({.exrom = exrom, .game = game, .name = ""});
  if (dataSize == 0) return Concat({header, std::vector<uint8_t>(32, 0)});
  return Concat({header, CrtChipBytes(0, 0, 0x8000, std::vector<uint8_t>(dataSize, 0xEA))});
}

// The caller has to keep the returned row for as long as it uses a node parsed from it, since the
// node stores a pointer to the row.
std::unique_ptr<CsvRow> Row(std::vector<std::string> fields) {
  std::unique_ptr<CsvRow> row;
  EXPECT_EQ(zq::CsvRowNew(row, std::move(fields)), 0);
  return row;
}

// ---- the tables ----

TEST(MenuTables, EveryEntryTypeAndFileKindHasExactlyOneRule) {
  // The loops rely on the entry types and file kinds being numbered without gaps. fileKinds is a
  // bit mask with bit `kind` set for each kind a rule covers. No rule for a pair would leave it
  // undecided, and two would make the result depend on the table's order.
  for (int32_t type = zq::kEntry8K; type <= zq::kEntryText; ++type) {
    for (int32_t kind = zq::kFileCrt; kind <= zq::kFilePrg; ++kind) {
      int rows = 0;
      for (const zq::EntryRule& rule : zq::EntryRuleTable())
        if (rule.entryType == type && (rule.fileKinds & (1u << kind))) ++rows;
      EXPECT_EQ(rows, 1) << "entry type " << type << ", file kind " << kind;
    }
  }
  for (const zq::EntryRule& rule : zq::EntryRuleTable()) {
    // These checks can turn an entry down, and the user then needs a text that says why. A new
    // check that can fail belongs in this condition too.
    const bool canFail = rule.check == zq::EntryCheck::kRefuse || rule.check == zq::EntryCheck::kLoadAt8000 ||
                         rule.check == zq::EntryCheck::kLoadAt8000OrC000 ||
                         rule.check == zq::EntryCheck::kCartMode;
    if (canFail) {
      EXPECT_NE(rule.message, nullptr) << "entry type " << rule.entryType;
    }
  }
}

TEST(MenuTables, KeywordsAreUniqueAndReachable) {
  std::set<int32_t> types;
  std::set<std::string> words;
  for (const zq::EntryTypeKeyword& k : zq::EntryTypeKeywordTable()) {
    types.insert(k.entryType);
    // Matching ignores case, so two keywords that differ only in case would clash; they are
    // compared in lower case.
    std::string lower = k.keyword;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(words.insert(lower).second) << k.keyword;
  }
  // kEntryText is left out because it has no keyword in the type column: a row starting with '!'
  // produces it.
  for (int32_t type = zq::kEntry8K; type <= zq::kEntryFromFile; ++type)
    if (type != zq::kEntryText) {
      EXPECT_TRUE(types.count(type)) << type;
    }

  // A first-match lookup must find every start keyword at its own row.
  auto starts = zq::StartKeywordTable();
  // The later keyword is taken as input and each earlier one as the pattern. A hit would mean that
  // the earlier row catches it first, which also rules out duplicates. "SYS" does not catch
  // "SYS128", since a match must end at the end of the text or at a blank.
  for (size_t i = 0; i < starts.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(zq::MatchKeyword(starts[i].keyword, starts[j].keyword)) << starts[i].keyword;
}

// ---- MenuParseRow, row by row ----

struct RowCase {
  const char* name;
  std::vector<std::string> fields;
  int rc;
  // Checked for rc 0 (and the name for text lines).
  int32_t entryType = zq::kEntryPrg;
  // The defaults describe the plain row "A;PRG;f" without a start keyword, so a case names only
  // what differs from it. Designated initialisers must follow the order of declaration here.
  int32_t startMode = 0;
  int32_t loadMode = 0;
  uint16_t sysAddr = 0;
  uint16_t blkAddr = 0;
  // 1 unless the type column starts with '|', which clears it.
  uint8_t flag1 = 1;
  uint8_t c128Mode = 0;
  std::string entryName = "A";
  // Label, alt and code as in HotKey; zeros mean that the name has no key in braces.
  std::array<uint8_t, 3> key = {0, 0, 0};
  int32_t fbMode = 0;
};

// The result 0 is an entry, 1 a row that is skipped, 3 a browser choice, and negative values are
// errors. An F1 row counts as a browser choice only with "---" or upper-case "FB1": "fb1" is read
// as an entry type and fails with -4. Addresses may be decimal or hex with '$', so "!4096" gives
// 0x1000.
const RowCase kRowCases[] = {
    {.name = "comment", .fields = {"#x", "y"}, .rc = 1},
    {.name = "F1 with --- chooses browser 1", .fields = {"F1", "---", "x"}, .rc = 3, .fbMode = 1},
    {.name = "f1 with FB1 chooses browser 2", .fields = {"f1", "FB1", "x"}, .rc = 3, .fbMode = 2},
    {.name = "F1 with a type is an entry", .fields = {"f1", "PRG", "x"}, .rc = 0, .entryName = "f1"},
    {.name = "F1 with fb1 is an entry of a bad type", .fields = {"F1", "fb1", "x"}, .rc = -4},
    {.name = "hotkey and start keyword",
     .fields = {"{a}Games", "PRG", "f", "RUN"},
     .rc = 0,
     .startMode = 2,
     .entryName = "Games",
     .key = {0x41, 0x61, 0x41}},
    {.name = "key name, | before the type",
     .fields = {"{AL}Back", "|prg", "f"},
     .rc = 0,
     .flag1 = 0,
     .entryName = "Back",
     .key = {0x5F, 0x5F, 0x5F}},
    {.name = "name cut to 17", .fields = {"ABCDEFGHIJKLMNOPQRST", "PRG", "f"}, .rc = 0,
     .entryName = "ABCDEFGHIJKLMNOPQ"},
    {.name = "type keywords ignore case", .fields = {"A", "ultimax", "f"}, .rc = 0, .entryType = zq::kEntryUltimax},
    {.name = "BAS2 before BAS", .fields = {"A", "Bas2", "f"}, .rc = 0, .entryType = zq::kEntryBas2},
    {.name = "BAS", .fields = {"A", "bas", "f"}, .rc = 0, .entryType = zq::kEntryBas},
    {.name = "BLK with address", .fields = {"A", "BLK$C000", "f"}, .rc = 0, .entryType = zq::kEntryBlk,
     .blkAddr = 0xC000},
    {.name = "! with address", .fields = {"A", "!4096", "f"}, .rc = 0, .entryType = zq::kEntryBlk,
     .blkAddr = 0x1000},
    {.name = "blk without address", .fields = {"A", "blk", "f"}, .rc = 0, .entryType = zq::kEntryBlk},
    {.name = "--- takes the type from the file", .fields = {"A", "---x", "f"}, .rc = 0,
     .entryType = zq::kEntryFromFile},
    {.name = "SYS with blank", .fields = {"A", "PRG", "f", "SYS 2061"}, .rc = 0, .startMode = 3, .sysAddr = 2061},
    {.name = "sys with hex", .fields = {"A", "PRG", "f", "sys $080d"}, .rc = 0, .startMode = 3, .sysAddr = 0x080D},
    {.name = "SYS128", .fields = {"A", "PRG", "f", "SYS128 $1C0D"}, .rc = 0, .startMode = 3, .sysAddr = 0x1C0D,
     .c128Mode = 1},
    {.name = "RESET128", .fields = {"A", "PRG", "f", "reset128"}, .rc = 0, .startMode = 1, .c128Mode = 1},
    {.name = "RESET", .fields = {"A", "PRG", "f", "RESET"}, .rc = 0, .startMode = 1},
    {.name = "READY", .fields = {"A", "PRG", "f", "READY"}, .rc = 0, .startMode = 4},
    {.name = "ROM", .fields = {"A", "PRG", "f", "ROM"}, .rc = 0, .startMode = 1, .loadMode = 3},
    {.name = "ROMX", .fields = {"A", "PRG", "f", "ROMX"}, .rc = 0, .startMode = 1, .loadMode = 4},
    {.name = "ZRAM", .fields = {"A", "PRG", "f", "ZRAM"}, .rc = 0, .startMode = 0, .loadMode = 2},
    {.name = "RAM", .fields = {"A", "PRG", "f", "RAM"}, .rc = 0, .startMode = 1, .loadMode = 5},
    {.name = "SYS without blank", .fields = {"A", "PRG", "f", "SYS2061"}, .rc = -5},
    {.name = "empty fourth column", .fields = {"A", "PRG", "f", ""}, .rc = -5},
    {.name = "unknown start keyword", .fields = {"A", "PRG", "f", "GO"}, .rc = -5},
    {.name = "unknown type", .fields = {"A", "PRGX", "f"}, .rc = -4},
    {.name = "two columns", .fields = {"A", "PRG"}, .rc = -2},
    {.name = "five columns", .fields = {"A", "PRG", "f", "RUN", "x"}, .rc = -2},
    {.name = "help line before any entry", .fields = {"?help"}, .rc = -2},
    {.name = "empty key", .fields = {"{}x", "PRG", "f"}, .rc = -9},
    {.name = "no closing brace", .fields = {"{Ax", "PRG", "f"}, .rc = -9},
    {.name = "unknown key name", .fields = {"{xy}A", "PRG", "f"}, .rc = -9},
    {.name = "invalid key character", .fields = {"{~}A", "PRG", "f"}, .rc = -9},
};

TEST(MenuParseRow, Table) {
  zq::SetVerbosity(0);
  for (const RowCase& c : kRowCases) {
    SCOPED_TRACE(c.name);
    FPropList list;
    FPropNode node;
    auto row = Row(c.fields);
    testing::internal::CaptureStderr();
    const int rc = zq::MenuParseRow(*row, 1, zq::kSystemC64, list, node, nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(err.empty(), rc >= 0) << err;
    EXPECT_EQ(list.fbMode, c.fbMode);
    if (rc != 0) continue;
    EXPECT_EQ(node.entryType, c.entryType);
    EXPECT_EQ(node.startMode, c.startMode);
    EXPECT_EQ(node.loadMode, c.loadMode);
    EXPECT_EQ(node.sysAddr, c.sysAddr);
    EXPECT_EQ(node.blkAddr, c.blkAddr);
    EXPECT_EQ(node.flag1, c.flag1);
    EXPECT_EQ(node.c128Mode, c.c128Mode);
    EXPECT_EQ(node.name, c.entryName);
    EXPECT_EQ(node.textSize, static_cast<int32_t>(c.entryName.size()) + 1);
    EXPECT_EQ((std::array<uint8_t, 3>{node.keyLabel, node.keyAlt, node.keyCode}), c.key);
    EXPECT_EQ(node.config, 0xC0u);
    EXPECT_EQ(node.fileKind, zq::kFilePrg);
    EXPECT_EQ(node.cartMode, zq::kCartOff);
  }
}

TEST(MenuParseRow, HeadingTextAndSystemVariableLines) {
  zq::SetVerbosity(0);
  FPropList list;
  FPropNode node;
  auto heading = Row({"{A}Alpha", "PRX", "whatever"});
  EXPECT_EQ(zq::MenuParseRow(*heading, 0, zq::kSystemC64, list, node, nullptr), 2);
  EXPECT_FALSE(node.hasName);

  auto sysVar = Row({"=colBorder=6", "colBack = $0e"});
  EXPECT_EQ(zq::MenuParseRow(*sysVar, 1, zq::kSystemC64, list, node, nullptr), 1);
  EXPECT_EQ(zq::Colour(zq::kColBorder), 6);
  EXPECT_EQ(zq::Colour(zq::kColBack), 14);
  auto badSysVar = Row({"=colBorder 6"});
  testing::internal::CaptureStderr();
  EXPECT_EQ(zq::MenuParseRow(*badSysVar, 1, zq::kSystemC64, list, node, nullptr), -2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error in CSV-file: parsing SYS Vars, missing assign char '='.\n");

  auto text = Row({"!{clear}{red}HELLO{return}"});
  EXPECT_EQ(zq::MenuParseRow(*text, 1, zq::kSystemC64, list, node, nullptr), 5);
  EXPECT_EQ(node.name, "\x93\x1CHELLO\x0D");
  EXPECT_EQ(node.textSize, 9);
  EXPECT_EQ(node.entryType, zq::kEntryText);
  EXPECT_EQ(node.csvRow, text.get());
  EXPECT_EQ(text->fields[0], "!{clear}{red}HELLO{return}");  // the row keeps its text
}

TEST(MenuParseName, ShortensTheNameInTheRow) {
  FPropList list;
  FPropNode node;
  // The name has 19 characters and the limit is 17. The key prefix does not count towards the
  // limit and stays in the row when the shortened name is written back.
  auto row = Row({"{G}" + std::string("Gamma Delta Epsilon"), "PRG", "f"});
  ASSERT_EQ(zq::MenuParseName(*row, list, node), 0);
  EXPECT_EQ(node.name, "Gamma Delta Epsil");
  EXPECT_EQ(row->fields[0], "{G}Gamma Delta Epsil");
}

// ---- MenuValidate over files ----

class MenuValidateTest : public testing::Test {
 protected:
  void SetUp() override {
    zq::SetVerbosity(0);
    ASSERT_EQ(zq::FPropListNew(list_), 0);
    settings_.cartType = 1;
    const std::vector<uint8_t> body(100, 0xEA);
    zqtest::WriteFile(dir_.File("c64.prg"), zqtest::Prg(0x0801, body));
    zqtest::WriteFile(dir_.File("c128.prg"), zqtest::Prg(0x1C01, body));
    zqtest::WriteFile(dir_.File("264.prg"), zqtest::Prg(0x1001, body));
    zqtest::WriteFile(dir_.File("at2000.prg"), zqtest::Prg(0x2000, body));
    zqtest::WriteFile(dir_.File("atC000.prg"), zqtest::Prg(0xC000, zqtest::Filled(0x4000, 1)));
    zqtest::WriteFile(dir_.File("rom8k.bin"), zqtest::Filled(0x2000, 0xAA));
    zqtest::WriteFile(dir_.File("data.bin"), zqtest::Filled(300, 0x55));
    zqtest::WriteFile(dir_.File("cart16k.crt"), Crt(0, 0, 0x4000));
    zqtest::WriteFile(dir_.File("empty8k.crt"), Crt(0, 1, 0));
  }

  // Parses `text` ("@" stands for the directory of the files) and validates it.
  int Validate(std::string text) {
    for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir_.Path());
    EXPECT_EQ(zq::CsvParseBuf(zqtest::Bytes(text), csv_), 0);
    return zq::MenuValidate(*csv_, settings_, zq::CartTypeRules(settings_.cartType), *list_);
  }

  // The pointers belong to list_, so they have to be fetched again after FPropListNew.
  std::vector<FPropNode*> Nodes() const {
    std::vector<FPropNode*> nodes;
    for (FPropNode* n = list_->head; n; n = n->next) nodes.push_back(n);
    return nodes;
  }

  zqtest::TempDir dir_;
  zq::BuildSettings settings_;
  std::unique_ptr<FPropList> list_;
  // Kept as a member because the nodes in list_ point into these rows after Validate has returned.
  std::unique_ptr<zq::CsvList> csv_;
};

struct EntryCase {
  const char* name;
  // The machine the menu is built for, set on the list before validation; `system` below is what
  // the entry turns out to need.
  int32_t systemType;
  std::string row;
  int32_t entryType;
  int32_t system;
  uint8_t c128Mode;
  uint16_t loadAddr;
  uint16_t startAddr = 0;
};

const EntryCase kEntryCases[] = {
    {"PRG at $0801 on a C64", 64, "A;PRG;@/c64.prg", zq::kEntryPrg, 64, 0, 0x0801},
    {"PRG at $1001 on a C64", 64, "A;PRG;@/264.prg", zq::kEntryPrg, 16, 0, 0x1001},
    {"PRG at $0801 on a C128", 128, "A;PRG;@/c64.prg", zq::kEntryPrg, 64, 0, 0x0801},
    {"PRG at $1C01 on a C128", 128, "A;PRG;@/c128.prg", zq::kEntryPrg, 128, 1, 0x1C01},
    {"BAS elsewhere keeps the system", 64, "A;BAS;@/at2000.prg", zq::kEntryBas, 64, 0, 0x2000},
    {"BAS elsewhere on a C128 runs as C64", 128, "A;BAS;@/at2000.prg", zq::kEntryBas, 64, 0, 0x2000},
    {"BAS7 is a C128 program", 64, "A;BAS7;@/c64.prg", zq::kEntryBas7, 128, 1, 0x1C01},
    {"BAS3 is a 264 program", 64, "A;BAS3;@/c64.prg", zq::kEntryBas3, 16, 0, 0x1001},
    {"BLK on a C128 runs as C64", 128, "A;BLK;@/data.bin", zq::kEntryBlk, 64, 0, 0},
    {"BLK with address", 64, "A;BLK$C000;@/data.bin", zq::kEntryBlk, 64, 0, 0xC000},
    {"BIN with RESET128 on a C128", 128, "A;BIN;@/c128.prg;RESET128", zq::kEntryBin, 128, 1, 0x1C01},
    {"8K raw block loads at $8000", 64, "A;8K;@/rom8k.bin", zq::kEntry8K, 64, 0, 0x8000},
    {"32K from $C000 loads at $8000", 64, "A;32K;@/atC000.prg", zq::kEntry32K, 64, 0, 0x8000},
    {"UltiMax 8K block", 64, "A;UltiMax;@/rom8k.bin", zq::kEntryUltimax, 64, 0, 0x8000},
    {"--- with a CRT file", 64, "A;---;@/cart16k.crt", zq::kEntryCrt, 64, 0, 0x8000},
    {"SYS address becomes the start address", 64, "A;PRG;@/c64.prg;SYS 2061", zq::kEntryPrg, 64, 0, 0x0801,
     2061},
};

TEST_F(MenuValidateTest, EntryTable) {
  for (const EntryCase& c : kEntryCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(zq::FPropListNew(list_), 0);
    settings_.cartType = 1;
    settings_.systemType = c.systemType;
    ASSERT_EQ(Validate("Name;Type;File\n" + c.row + "\n"), 0);
    auto nodes = Nodes();
    ASSERT_EQ(nodes.size(), 1u);
    const FPropNode& n = *nodes[0];
    EXPECT_EQ(n.entryType, c.entryType);
    EXPECT_EQ(n.system, c.system);
    EXPECT_EQ(n.c128Mode, c.c128Mode);
    EXPECT_EQ(n.loadAddr, c.loadAddr);
    EXPECT_EQ(n.startAddr, c.startAddr);
    EXPECT_EQ(n.csvRow, csv_->head->next);
    EXPECT_EQ(list_->lastEntry, nodes[0]);
  }
}

TEST_F(MenuValidateTest, ZqfModuleForAC128StartsInC128Mode) {
  std::unique_ptr<zq::ZqfRecord> record;
  ASSERT_EQ(zq::ZqfCreateHeader(record, "Module", {"Help one", "", ""}), 0);
  record->helpCount = 1;
  record->hardwareType = 128;
  record->config = 0xC8;
  zq::ZqfChip chip;
  const std::vector<uint8_t> data(40, 0x60);
  ASSERT_EQ(zq::ZqfCreateChip(chip, data), 0);
  chip.loadAddr = 0x1C01;
  ASSERT_EQ(zq::ZqfAddChipPacket(record.get(), std::move(chip)), 0);
  ASSERT_EQ(zq::ZqfWriteFile(*record, dir_.File("mod.zqf")), 0);

  settings_.systemType = 128;
  ASSERT_EQ(Validate("h\n-;---;@/mod.zqf\n"), 0);
  const FPropNode& n = *Nodes().at(0);
  EXPECT_EQ(n.entryType, zq::kEntryZqf);
  EXPECT_EQ(n.system, 128);
  EXPECT_EQ(n.c128Mode, 1);
  EXPECT_EQ(n.name, "Module");
  // The module's help line makes the menu one with help lines.
  EXPECT_EQ(n.helpCount, 1);
  EXPECT_EQ(n.help[0], "Help one");
  EXPECT_EQ(list_->hasHelpLines, 1);
}

TEST_F(MenuValidateTest, HelpLinesTextLinesAndBrowserRows) {
  const int rc = Validate(
      "Name;Type;File\n"
      "{A}Alpha;PRG;@/c64.prg\n"
      "# a comment between an entry and its help lines\n"
      "?first\n"
      "F1;---;none\n"
      "?" + std::string(45, 'h') + "\n"
      "?third\n"
      "!{clear}Text\n"
      "Beta;BAS2;@/c64.prg\n"
      "?beta help\n");
  ASSERT_EQ(rc, 0);
  auto nodes = Nodes();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(list_->count, 3);

  const FPropNode& alpha = *nodes[0];
  EXPECT_EQ(alpha.name, "Alpha");
  EXPECT_EQ(alpha.helpCount, 3);
  EXPECT_EQ(alpha.help[0], "first");
  EXPECT_EQ(alpha.help[1], std::string(40, 'h'));
  EXPECT_EQ(alpha.help[2], "third");

  const FPropNode& text = *nodes[1];
  EXPECT_EQ(text.entryType, zq::kEntryText);
  EXPECT_EQ(text.name, "\x93Text");
  EXPECT_EQ(text.csvRow->fields[0], "!{clear}Text");

  EXPECT_EQ(nodes[2]->name, "Beta");
  EXPECT_EQ(nodes[2]->helpCount, 1);
  EXPECT_EQ(list_->lastEntry, nodes[2]);
  EXPECT_EQ(list_->hasHelpLines, 1);
  EXPECT_EQ(list_->fbMode, 1);
}

TEST_F(MenuValidateTest, ErrorCodes) {
  struct {
    const char* name;
    std::string menu;
    int rc;
  } cases[] = {
      {"help line after a text line", "h\nA;PRG;@/c64.prg\n!text\n?help\n", -2},
      {"missing file", "h\nA;PRG;@/absent.prg\n", -6},
      {"file refused by its type", "h\nA;8K;@/c64.prg\n", -5},
      {"entry without content", "h\nA;8K;@/empty8k.crt\n", -5},
      {"a fourth help line", "h\nA;PRG;@/c64.prg\n?1\n?2\n?3\n?4\n", -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(zq::FPropListNew(list_), 0);
    settings_.cartType = 1;
    EXPECT_EQ(Validate(c.menu), c.rc);
  }
}

}  // namespace
