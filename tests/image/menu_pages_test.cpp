// Menu pages and entry records: the page split and sizes, records field by
// field, the ConfREG rules of every cartridge type, automatic hotkeys,
// PETSCII conversion and the listing lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/verbosity.h"
#include "image/image_fixture.h"
#include "image_format/menu_layout.h"
#include "image/menu_pages.h"

namespace zq {
namespace {

using zqtest::TestBuild;
namespace rec = entry_record;

// Pages and menu block of `build` as the image assembly lays them out.
MenuBlockInfo Encode(TestBuild& build, int* rc = nullptr) {
  // The steps build on each other: MenuBrowser fills browserLength, MenuPagesNew gives the menu
  // its size, and the offsets need both numbers before MenuBlockEncode is given the finished
  // layout.
  FPropList& entries = build.Entries();
  const LoaderCode& code = build.Code();
  PlacedImage placed;
  placed.browser = MenuBrowser(entries, code, placed.browserLength);
  placed.entriesPerPage = entries.hasHelpLines ? 36 : 42;
  int result = MenuPagesNew(entries, placed);
  // The parts lie end to end: loader, menu, browser, programs. A build without a loader puts the
  // menu at 0. The offsets are cut to 16 bits, so the sum has to stay within $FFFF.
  placed.menuOffset = static_cast<uint16_t>(code.loaderNode ? code.loaderNode->effectiveSize : 0);
  placed.browserOffset = static_cast<uint16_t>(placed.menuOffset + placed.menu.size);
  placed.programOffset = static_cast<uint16_t>(placed.browserOffset + placed.browserLength);
  // A failed split skips the encoding, so the result keeps the first error code.
  if (result == 0) result = MenuBlockEncode(build.Settings(), build.Cart(), entries, placed);
  // A caller that passes rc judges the result itself; for the others a nonzero result fails the
  // test here. EXPECT_EQ is used because ASSERT_EQ needs a function that returns void.
  if (rc)
    *rc = result;
  else
    EXPECT_EQ(result, 0);
  return std::move(placed.menu);
}

// Follows the next links to null, so one comparison with a vector checks the number of pages,
// their order and their sizes.
std::vector<uint32_t> PageSizes(const MenuBlockInfo& info) {
  std::vector<uint32_t> sizes;
  for (const MenuPage* p = info.pages; p; p = p->next) sizes.push_back(p->size);
  return sizes;
}
std::vector<uint32_t> PageEntries(const MenuBlockInfo& info) {
  std::vector<uint32_t> counts;
  for (const MenuPage* p = info.pages; p; p = p->next) counts.push_back(p->entries);
  return counts;
}

TEST(MenuPages, SplitEveryEntriesPerPageNodes) {
  struct Case {
    int helpLines;
    std::vector<uint32_t> entries;
  };
  for (const Case& c : {Case{0, {42, 1}}, Case{1, {36, 7}}}) {
    TestBuild build(kCartZq2);
    ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartZq2)), 0);
    for (int i = 0; i < 43; ++i) build.Entry("E" + std::to_string(i % 10), {1, 2, 3});
    if (c.helpLines) {
      build.Entries().head->help[0] = "?";
      build.Entries().head->helpCount = 1;
      build.Entries().hasHelpLines = 1;
    }
    MenuBlockInfo info = Encode(build);
    EXPECT_EQ(PageEntries(info), c.entries);
    EXPECT_EQ(info.pageCount, c.entries.size());
    EXPECT_EQ(info.entryCount, 43);
    EXPECT_EQ(info.progCount, 43);
    EXPECT_EQ(info.progSize, 43u * 3);
    // Every record is 22 + 2 bytes; the help line adds 1 to the first.
    uint32_t first = 67 + c.entries[0] * 24 + c.helpLines + 1;
    // 67 header bytes, the records and one closing zero byte. Without help: 67 + 42 * 24 + 1 =
    // 1076 and 67 + 24 + 1 = 92. With help: 67 + 36 * 24 + 1 + 1 = 933 and 67 + 7 * 24 + 1 = 236.
    EXPECT_EQ(PageSizes(info), (std::vector<uint32_t>{first, 67 + c.entries[1] * 24 + 1}));
    EXPECT_EQ(info.pages->next->offset, first);
    EXPECT_EQ(info.size, first + info.pages->next->size);
  }
}

// Without the browser the page for the entry Hello has 67 + 22 + 5 + 1 = 95 bytes. The browser
// record adds 22 bytes, the length of a record with no text, which makes 117.
TEST(MenuPages, PageSizeWithAndWithoutBrowser) {
  for (int fbMode : {0, 1}) {
    TestBuild build(kCartZq1);
    ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartZq1)), 0);
    ASSERT_EQ(build.Browser(zqtest::Prg(0x0801, zqtest::Filled(100, 0xEA)), zqtest::FakeLoader(64, 0x100)), 0);
    build.Entries().fbMode = fbMode;
    build.Entry("Hello", {1, 2, 3});
    MenuBlockInfo info = Encode(build);
    EXPECT_EQ(PageSizes(info), std::vector<uint32_t>{fbMode ? 95u + 22 : 95u});
    EXPECT_EQ(info.data[page_header::kHasBrowser], fbMode);
  }
}

TEST(MenuPages, EveryPageCarriesTheSameBrowserRecord) {
  // The rules turn an 8K browser into a loaded one; the second page's
  // record must still say what the first one says.
  TestBuild build(kCartFRom128, 128);
  ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartFRom128)), 0);
  ASSERT_EQ(build.Browser(zqtest::Prg(0x1C01, zqtest::Filled(100, 0xEA))), 0);
  build.Entries().fbMode = 1;
  // The rules change the node they are applied to: 8K becomes OFF with loading, and ConfREG
  // becomes $3F. Applied again for the second page they would see OFF, for which this cartridge
  // type gives ConfREG 0, as the case FRom128Off shows. The test fails if the record is worked out
  // anew from the changed node.
  TestBuild::SetMode(*build.Code().browserNode, kCart8K);
  for (int i = 0; i < 43; ++i) build.Entry("e", {1, 2, 3});
  MenuBlockInfo info = Encode(build);
  ASSERT_EQ(info.pageCount, 2);
  for (const MenuPage* p = info.pages; p; p = p->next) {
    // The browser record stands directly behind the page header. p->offset is needed because
    // info.data holds the pages one after another.
    const size_t record = p->offset + page_header::kSize;
    EXPECT_EQ(info.data[record + rec::kConfReg], 0x3F) << p->number;
    EXPECT_EQ(info.data[record + rec::kLoadMode], kLoadC64Ram) << p->number;
  }
}

TEST(MenuPages, MenuWithoutEntriesHasOneEmptyPage) {
  TestBuild build(kCartZq1);
  ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartZq1)), 0);
  MenuBlockInfo info = Encode(build);
  EXPECT_EQ(info.pageCount, 1);
  EXPECT_EQ(info.size, 68u);
  EXPECT_EQ(info.data[page_header::kEntries], 0);
  // A record starts with its size, so a zero where the first record would begin marks the end of
  // the list.
  EXPECT_EQ(info.data[67], 0);
}

// 22 bytes are fixed: 18 for the fields and four zeros that end the name and three help lines.
// With x, ab and cde the record has 22 + 1 + 2 + 3 = 28 bytes.
TEST(MenuPages, RecordFieldByField) {
  TestBuild build(kCartZq2);
  FPropNode& node = build.Entry("x", std::vector<uint8_t>(0x1234, 0));
  // helpCount decides how many lines count. The third text is left out, but its closing zero is
  // still written, hence the two zeros at the end of the record.
  node.help = {"ab", "cde", "ignored"};
  node.helpCount = 2;
  node.loadAddr = 0x0801;
  node.startMode = kStartSys;
  node.startAddr = 0x080D;
  node.keyCode = 0x41;
  node.keyAlt = 0x61;
  ASSERT_EQ(MenuEntrySize(node), 0);
  EXPECT_EQ(node.textSize, 28);
  ImagePos pos;
  ImagePosInit(pos, build.Geometry());
  ImagePosSetPhysical(pos, 0x4567);
  std::vector<uint8_t> r(40, 0xEE);
  ASSERT_EQ(MenuEntryCreate(build.Row(), build.Settings().csvFileName, node, r, pos), 0);
  const std::vector<uint8_t> expected = {
      28,   0xC0,                    // size, ConfREG = config on ZQ-2
      0x34, 0x12, 0x01, 0x08,        // program size, load address
      3,    0x0D, 0x08,              // start type, start address
      1,    0x67, 0x05,              // bank, offset in the bank
      2,    1,    0xC0, 0x40,        // help lines, load type, ConfZQR, C64
      0x41, 0x61,                    // key code, key alt
      0x58, 0,    0x41, 0x42, 0, 0x43, 0x44, 0x45, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 28), expected);
  EXPECT_EQ(r[28], 0xEE);  // nothing written past the record
  EXPECT_EQ(node.bank, 1);
  EXPECT_EQ(node.bankOffset, 0x567);
  EXPECT_EQ(node.imageOffset, 0x4567);
  EXPECT_EQ(pos.physical, 0x4567u + 0x1234);
}

// $200 bytes from $5600: the first $100 reach the hole at $5700, the position jumps to $5800, and
// the other $100 end at $5900. The logical position leaves out the $100 hole bytes and ends at
// $5800.
TEST(MenuPages, RecordPositionAdvancesOverTheHole) {
  TestBuild build(kCartMegaBit128, 128);
  // The loader must be in place before the position is set up, since the loader code completes the
  // geometry with its hole.
  ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartMegaBit128)), 0);
  FPropNode& node = build.Entry("p", std::vector<uint8_t>(0x200, 0));
  ASSERT_EQ(MenuEntrySize(node), 0);
  ImagePos pos;
  ImagePosInit(pos, build.Geometry());
  ImagePosSetPhysical(pos, 0x5600);
  std::vector<uint8_t> r(node.textSize);
  ASSERT_EQ(MenuEntryCreate(build.Row(), build.Settings().csvFileName, node, r, pos), 0);
  EXPECT_EQ(pos.physical, 0x5900u);
  EXPECT_EQ(pos.logical, 0x5800u);
}

// A text line has no program: its size and load mode are 0 and the position stays where it is, so
// the line takes no program space.
TEST(MenuPages, TextLineRecord) {
  TestBuild build(kCartZq1);
  FPropNode& node = build.Text("--");
  ASSERT_EQ(MenuEntrySize(node), 0);
  ImagePos pos;
  ImagePosInit(pos, build.Geometry());
  std::vector<uint8_t> r(node.textSize);
  ASSERT_EQ(MenuEntryCreate(build.Row(), build.Settings().csvFileName, node, r, pos), 0);
  EXPECT_EQ(Le16(r, rec::kProgSize), 0);
  EXPECT_EQ(r[rec::kLoadMode], 0);
  EXPECT_EQ(pos.physical, 0u);
}

TEST(MenuPages, EntrySizeRefusals) {
  TestBuild build(kCartZq1);
  FPropNode& unnamed = build.Entry("", {1, 2, 3});
  // Without a name of its own an entry falls back to the first column of its row. Here the row is
  // empty as well, so the size is refused.
  unnamed.hasName = false;
  unnamed.csvRow->fields.clear();
  EXPECT_EQ(MenuEntrySize(unnamed), -8);
  FPropNode& fromRow = build.Entry("", {1, 2, 3});
  fromRow.hasName = false;
  fromRow.csvRow->fields = {"Column"};
  ASSERT_EQ(MenuEntrySize(fromRow), 0);
  // MenuEntrySize writes the fallback name into the node, so later steps can read node.name
  // directly.
  EXPECT_EQ(fromRow.name, "Column");
  // The size is one byte: a record past 255 bytes is refused.
  FPropNode& huge = build.Entry(std::string(100, 'n'), {1, 2, 3});
  // 22 + 100 + 50 + 50 + 40 = 262, seven more than the size byte can hold. Once the last line is
  // cut to 33, the same node is accepted.
  huge.help = {std::string(50, 'h'), std::string(50, 'h'), std::string(40, 'h')};
  huge.helpCount = 3;
  EXPECT_EQ(MenuEntrySize(huge), -8);
  huge.help[2].resize(33);  // 22 + 100 + 50 + 50 + 33 = 255
  EXPECT_EQ(MenuEntrySize(huge), 0);
}

TEST(MenuPages, ProgramTooBigForItsSizeField) {
  // $FFFF is the largest size that fits in the record's two bytes; $10000 would be stored as 0.
  for (uint32_t size : {0xFFFFu, 0x10000u}) {
    TestBuild build(kCartZq2);
    FPropNode& node = build.Entry("Big", std::vector<uint8_t>(size, 0));
    // The size step accepts both programs, as it counts the record's text and not the program. The
    // refusal comes from MenuEntryCreate.
    ASSERT_EQ(MenuEntrySize(node), 0);
    ImagePos pos;
    ImagePosInit(pos, build.Geometry());
    std::vector<uint8_t> r(node.textSize);
    testing::internal::CaptureStderr();
    int rc = MenuEntryCreate(build.Row(), build.Settings().csvFileName, node, r, pos);
    std::string err = testing::internal::GetCapturedStderr();
    if (size == 0xFFFF) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(Le16(r, rec::kProgSize), 0xFFFF);
    } else {
      EXPECT_EQ(rc, -8);
      EXPECT_EQ(err, "** error: program too big for a menu entry: Big, size=$10000\n");
    }
  }
}

struct ConfRegCase {
  const char* name;
  int32_t cartType;
  int32_t cartMode;
  int32_t loadMode;
  // False removes the node's csvRow, which is how the rules recognise the file browser.
  bool withRow;
  // When this is -8, confReg, cartModeAfter and loadType are unused, since Rule returns before it
  // compares them; the table fills them with 0.
  int rc;
  uint8_t confReg;
  int32_t cartModeAfter;
  uint8_t loadType;  // record byte 13
  std::string message;
};

class ConfRegTest : public testing::TestWithParam<ConfRegCase> {};

TEST_P(ConfRegTest, Rule) {
  const ConfRegCase& c = GetParam();
  TestBuild build(c.cartType, CartTypeRules(c.cartType).system);
  FPropNode& node = build.Entry(c.withRow ? "Game" : "", {1, 2, 3}, c.loadMode, c.cartMode);
  // Two extra bits show which types pass the config byte on as ConfREG: types 1 and 22 keep them,
  // giving $28 and $E8, while the other types in the table put in values of their own.
  node.config |= 0x28;
  if (!c.withRow) node.csvRow = nullptr;
  const uint32_t config = node.config;
  ASSERT_EQ(MenuEntrySize(node), 0);
  ImagePos pos;
  ImagePosInit(pos, build.Geometry());
  std::vector<uint8_t> r(node.textSize);
  testing::internal::CaptureStderr();
  int rc = MenuEntryCreate(build.Row(), build.Settings().csvFileName, node, r, pos);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  ASSERT_EQ(rc, c.rc);
  if (rc != 0) return;
  EXPECT_EQ(r[rec::kConfReg], c.confReg);
  EXPECT_EQ(node.confReg, c.confReg);
  EXPECT_EQ(node.cartMode, c.cartModeAfter);
  EXPECT_EQ(r[rec::kLoadMode], c.loadType);
  EXPECT_EQ(node.loadMode, c.loadType);
  EXPECT_EQ(r[rec::kConfig], config);  // never changed by the rules
}

constexpr int32_t k8K = kCart8K, k16K = kCart16K, kUlti = kCartUltimax, kOff = kCartOff;

// The mode rule comes before the load rule: FRom264From8K asks for load mode 2 but passes, as 8K
// is first turned into OFF with load mode 1, while FRom264ZqRam starts with OFF and is refused. 8K
// turned into OFF gives ConfREG $3F; OFF from the start gives 0 for types 11 and 12 but $3F for 10
// and 38. EasyFlash counts 4 to 7 for OFF, Ultimax, 8K and 16K.
INSTANTIATE_TEST_SUITE_P(
    Types, ConfRegTest,
    testing::Values(
        ConfRegCase{"Zq1Config", 1, k16K, 3, true, 0, 0x28, k16K, 3, ""},
        ConfRegCase{"Zq2C128Config", 22, kOff, 2, true, 0, 0xE8, kOff, 2, ""},
        ConfRegCase{"UniPromZero", 6, kUlti, 3, true, 0, 0, kUlti, 3, ""},
        ConfRegCase{"Hucky8K", 7, k8K, 3, true, 0, 0, k8K, 3, ""},
        ConfRegCase{"HuckyOff", 7, kOff, 1, true, 0, 0x08, kOff, 1, ""},
        ConfRegCase{"Hucky16K", 7, k16K, 3, true, -8, 0, 0, 0,
                    "Only Cartridge Type '8K' is allowed for Hucky-64!  entry: Game\n"},
        ConfRegCase{"HuckyZqRam", 7, kOff, 2, true, -8, 0, 0, 0,
                    "Load option 'ZQ-RAM' not allowed for Hucky-64!  entry: Game\n"},
        ConfRegCase{"HuckyXrom", 7, k8K, 4, true, -8, 0, 0, 0,
                    "Load option 'XROM' not allowed for Hucky-64!  entry: Game\n"},
        ConfRegCase{"MagicDeskOff", 8, kOff, 1, true, 0, 0x80, kOff, 1, ""},
        ConfRegCase{"MagicDesk8K", 8, k8K, 3, true, 0, 0, k8K, 3, ""},
        ConfRegCase{"MagicDesk16K", 8, k16K, 3, true, -8, 0, 0, 0,
                    "Only Cartridge Type '8K' is allowed for Magic-Desk!  entry: Game\n"},
        ConfRegCase{"MagicDeskXrom", 8, kOff, 4, true, -8, 0, 0, 0,
                    "Load option 'XROM' not allowed for Magic-Desk!  entry: Game\n"},
        ConfRegCase{"EasyFlash16K", 9, k16K, 3, true, 0, 7, k16K, 3, ""},
        ConfRegCase{"EasyFlash8K", 9, k8K, 3, true, 0, 6, k8K, 3, ""},
        ConfRegCase{"EasyFlashUltimax", 9, kUlti, 3, true, 0, 5, kUlti, 3, ""},
        ConfRegCase{"EasyFlashOff", 9, kOff, 1, true, 0, 4, kOff, 1, ""},
        ConfRegCase{"EasyFlashZqRam", 9, kOff, 2, true, -8, 0, 0, 0,
                    "Load option 'ZQ-RAM' not allowed for EasyFlash!  entry: Game\n"},
        ConfRegCase{"EasyFlashBrowserZqRam", 9, kOff, 2, false, 0, 4, kOff, 2, ""},
        ConfRegCase{"MegaBit8KBecomesLoad", 10, k8K, 3, true, 0, 0x3F, kOff, 1, ""},
        ConfRegCase{"MegaBitOff", 10, kOff, 1, true, 0, 0x3F, kOff, 1, ""},
        ConfRegCase{"MegaBit16K", 10, k16K, 1, true, -8, 0, 0, 0,
                    "Only Cartridge Type '8K' is allowed for MegaBit 128!  entry: Game\n"},
        ConfRegCase{"MegaBitZqRam", 10, kOff, 2, true, -8, 0, 0, 0,
                    "Only load option 'LOAD' is allowed for MegaBit 128!\ntype=2; entry: Game\n"},
        ConfRegCase{"FRom128Off", 11, kOff, 1, true, 0, 0, kOff, 1, ""},
        ConfRegCase{"FRom128From8K", 11, k8K, 3, true, 0, 0x3F, kOff, 1, ""},
        ConfRegCase{"FRom128Ultimax", 11, kUlti, 3, true, -8, 0, 0, 0,
                    "Only LOAD as memory option is allowed for U36!  entry: Game\n"},
        ConfRegCase{"FRom128Rom", 11, kOff, 3, true, -8, 0, 0, 0,
                    "Only load option 'LOAD' is allowed for U36!\ntype=3; entry: Game\n"},
        ConfRegCase{"FRom264From8K", 12, k8K, 2, true, 0, 0x3F, kOff, 1, ""},
        ConfRegCase{"FRom264Off", 12, kOff, 1, true, 0, 0, kOff, 1, ""},
        ConfRegCase{"FRom264_16K", 12, k16K, 1, true, -8, 0, 0, 0,
                    "Only Cartridge Type '8K' is allowed for plus/4 function ROM!  entry: Game\n"},
        ConfRegCase{"FRom264ZqRam", 12, kOff, 2, true, -8, 0, 0, 0,
                    "Only load option 'LOAD' is allowed for plus/4 function ROM!\ntype=2; entry: Game\n"},
        ConfRegCase{"MagicDesk128From8K", 28, k8K, 3, true, 0, 0x3F, kOff, 1, ""},
        ConfRegCase{"MagicDesk128Ultimax", 28, kUlti, 3, true, -8, 0, 0, 0,
                    "Only Cartridge Type '8K' is allowed for MagicDesk 128!  entry: Game\n"},
        ConfRegCase{"MagicDesk128Ram", 28, kOff, 5, true, -8, 0, 0, 0,
                    "Only load option 'LOAD' is allowed for MagicDesk 128!\ntype=5; entry: Game\n"},
        ConfRegCase{"MagicDesk264Off", 38, kOff, 1, true, 0, 0x3F, kOff, 1, ""},
        ConfRegCase{"MagicDesk264_16K", 38, k16K, 1, true, -8, 0, 0, 0,
                    "Only Cartridge Type '8K' is allowed for MagicDesk 128!  entry: Game\n"},
        // The LoadMode rule skips the file browser; the CartMode rule does not.
        ConfRegCase{"MegaBitBrowserKeepsLoadMode", 10, kOff, 2, false, 0, 0x3F, kOff, 2, ""},
        ConfRegCase{"HuckyBrowser16K", 7, k16K, 1, false, -8, 0, 0, 0,
                    "Only Cartridge Type '8K' is allowed for Hucky-64!  entry: \n"}),
    [](const testing::TestParamInfo<ConfRegCase>& info) { return std::string(info.param.name); });

// Free keys go out in list order, skipping keys that an entry already has: one gets A, three gets
// C because two holds B, and four gets D. The text line uses none up.
TEST(MenuPages, HotkeysFreeKeysInListOrder) {
  TestBuild build(kCartZq1);
  ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartZq1)), 0);
  FPropNode& a = build.Entry("one", {1, 2, 3});
  FPropNode& text = build.Text("text");
  FPropNode& b = build.Entry("two", {1, 2, 3});
  b.keyLabel = 'B';
  b.keyAlt = 'b';
  b.keyCode = 'B';
  FPropNode& c = build.Entry("three", {1, 2, 3});
  FPropNode& d = build.Entry("four", {1, 2, 3});
  MenuBlockInfo info = Encode(build);
  EXPECT_EQ(a.keyLabel, 'A');
  EXPECT_EQ(a.keyAlt, 'a');
  EXPECT_EQ(a.keyCode, 'A');
  EXPECT_EQ(c.keyLabel, 'C');
  EXPECT_EQ(d.keyLabel, 'D');
  EXPECT_EQ(text.keyLabel, 0);
  EXPECT_EQ(b.keyLabel, 'B');
  // Records carry the keys (code at 16, alt at 17).
  const size_t first = page_header::kSize;
  EXPECT_EQ(info.data[first + rec::kKeyCode], 'A');
  EXPECT_EQ(info.data[first + rec::kKeyAlt], 'a');
}

// Keys have to be unique within a page, not in the whole menu. Index 25 gets Z, index 26 the first
// digit and index 41, the last on the page, the dot; index 42 opens the second page and starts
// again at A.
TEST(MenuPages, HotkeysRepeatOnEveryPage) {
  TestBuild build(kCartZq2);
  ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartZq2)), 0);
  std::vector<FPropNode*> nodes;
  for (int i = 0; i < 44; ++i) nodes.push_back(&build.Entry("e", {1, 2, 3}));
  (void)Encode(build);
  EXPECT_EQ(nodes[0]->keyLabel, 'A');
  EXPECT_EQ(nodes[25]->keyLabel, 'Z');
  EXPECT_EQ(nodes[26]->keyLabel, '0');
  EXPECT_EQ(nodes[41]->keyLabel, '.');
  EXPECT_EQ(nodes[42]->keyLabel, 'A');
  EXPECT_EQ(nodes[43]->keyLabel, 'B');
}

// A key counts as taken by its label. Compared by its character $A3, the pound key would look free
// and could be given out a second time; a full page of 42 entries makes the assignment go far
// enough through the keys to notice.
TEST(MenuPages, PoundKeyIsTakenByItsLabel) {
  TestBuild build(kCartZq2);
  ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartZq2)), 0);
  std::vector<FPropNode*> nodes;
  for (int i = 0; i < 42; ++i) nodes.push_back(&build.Entry("e", {1, 2, 3}));
  // The pound key's label is $9C, its character $A3.
  nodes[0]->keyLabel = 0x9C;
  nodes[0]->keyAlt = nodes[0]->keyCode = 0x5C;
  (void)Encode(build);
  for (size_t i = 1; i < nodes.size(); ++i) EXPECT_NE(nodes[i]->keyLabel, 0x9C) << i;
}

// Capital letters gain $80 (G, $47, becomes $C7), small letters lose $20 (a, $61, becomes $41).
// The second case sits on the range limits: $40 and $7F stay, $5B gains $20 and $7E loses $20. It
// has no zero, so the end of the vector ends the conversion too.
TEST(MenuPages, AsciiToPetscii) {
  struct Case {
    std::vector<uint8_t> in, out;
  };
  for (const Case& c : {
           Case{{'G', 'a', 'm', 'm', 'a', 0}, {0xC7, 0x41, 0x4D, 0x4D, 0x41, 0}},
           Case{{0x40, 0x41, 0x5A, 0x5B, 0x7E, 0x7F}, {0x40, 0xC1, 0xDA, 0x7B, 0x5E, 0x7F}},
           Case{{0x93, 0x1C, '1', ' ', '.', 0xA3}, {0x93, 0x1C, '1', ' ', '.', 0xA3}},
           Case{{'a', 0, 'a'}, {0x41, 0, 'a'}},  // ends at the terminator
       }) {
    std::vector<uint8_t> text = c.in;
    AsciiToPetscii(text);
    EXPECT_EQ(text, c.out);
  }
}

TEST(MenuPages, ListingLines) {
  TestBuild build(kCartZq2);
  FPropNode& node = build.Entry("Gamma", std::vector<uint8_t>(0x1F00, 0));
  node.imageOffset = 0x4567;
  node.loadAddr = 0x0801;
  node.config = 0x48;  // 8K, bit 3 set
  node.confReg = 0x48;
  node.loadMode = kLoadZqRom;
  node.startMode = kStartSys;
  node.startAddr = 0x80D;
  // Level 3 is enough for the listing; level 2 below must hide the item. The level is global, so
  // it goes back to 0 before the output is compared and later tests start quiet.
  SetVerbosity(3);
  testing::internal::CaptureStdout();
  ListImageEntry(build.Geometry(), "G  ", node.name.c_str(), node);
  ListImageItem(build.Geometry(), nullptr, "ZQ-Menu", 0x843, 0x120, -1, nullptr);
  // confReg stays at $48, so the second line shows that the hexadecimal column comes from it and
  // not from config.
  node.config = 0xF8;  // OFF, bits 5, 4 and 3
  node.startMode = kStartRun;
  node.system = kSystemC128;
  node.loadMode = 7;
  // Prefix and name share one column: behind the one-character prefix the name is cut after 17
  // characters.
  ListImageEntry(build.Geometry(), "-", "A very long entry name", node);
  SetVerbosity(2);
  ListImageItem(build.Geometry(), nullptr, "not shown", 0, 0, -1, nullptr);
  SetVerbosity(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "G  Gamma             004567 (01-0567)  01F00 0801 C64    8K 48 E.P-- ZROM $ 80D\n"
            "   ZQ-Menu           000843 (00-0843)  00120\n"
            "-A very long entry   004567 (01-0567)  01F00 0801 c128 ---- 48 ----7 ---- RUN\n");
}

}  // namespace
}  // namespace zq
