// Image assembly: program placement, page headers and their page
// indicator, the image-size line, and the limits of the front area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/image_assembly.h"
#include "image/image_fixture.h"
#include "image/menu_layout.h"
#include "image/menu_pages.h"
#include "menu/palette.h"

namespace zq {
namespace {

using zqtest::TestBuild;
namespace ph = page_header;

struct PlaceCase {
  const char* name;
  int32_t cartType;
  int32_t loadMode;
  int32_t cartMode;
  uint32_t size;
  uint32_t position;
  uint32_t placed;
  int32_t loadModeAfter;
  uint32_t effectiveAfter;
};

class PlaceProgramTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceProgramTest, Aligns) {
  const PlaceCase& c = GetParam();
  TestBuild build(c.cartType);
  FPropNode& node = build.Entry("p", std::vector<uint8_t>(c.size, 0), c.loadMode, c.cartMode);
  EXPECT_EQ(PlaceProgram(build.List(), node, c.position), c.placed);
  EXPECT_EQ(node.loadMode, c.loadModeAfter);
  EXPECT_EQ(node.effectiveSize, c.effectiveAfter);
}

constexpr int32_t kRom = kLoadZqRom, kXrom = kLoadZqXrom, kRam = kLoadC64Ram;

INSTANTIATE_TEST_SUITE_P(
    Rules, PlaceProgramTest,
    testing::Values(
        PlaceCase{"RomToNextBank", 1, kRom, kCart8K, 0x2000, 0x2345, 0x4000, kRom, 0x2000},
        PlaceCase{"RomAtBankStart", 1, kRom, kCart16K, 0x4000, 0x8000, 0x8000, kRom, 0x4000},
        PlaceCase{"UltimaxRomUpperHalfNextBank", 1, kRom, kCartUltimax, 0x2000, 0x2345, 0x6000, kRom, 0x2000},
        PlaceCase{"UltimaxRomUpperHalf", 1, kRom, kCartUltimax, 0x2000, 0x1000, 0x2000, kRom, 0x2000},
        PlaceCase{"UltimaxRomAtUpperHalf", 1, kRom, kCartUltimax, 0x2000, 0x6000, 0x6000, kRom, 0x2000},
        PlaceCase{"Ultimax4KExpanded", 1, kRom, kCartUltimax, 0x1000, 0x8000, 0xA000, kRom, 0x2000},
        PlaceCase{"UltimaxXromAtBankStart", 2, kXrom, kCartUltimax, 0x800, 0x4000, 0x4000, kXrom, 0x2000},
        PlaceCase{"UltimaxXromToNextBank", 2, kXrom, kCartUltimax, 0x2000, 0x4001, 0x8000, kXrom, 0x2000},
        PlaceCase{"Ultimax16KIsARom", 1, kRom, kCartUltimax, 0x4000, 0x2000, 0x4000, kRom, 0x4000},
        PlaceCase{"XromUpperHalf", 1, kXrom, kCart8K, 0x2000, 0x1000, 0x2000, kXrom, 0x2000},
        PlaceCase{"XromAtUpperHalf", 1, kXrom, kCart8K, 0x2000, 0x2000, 0x2000, kXrom, 0x2000},
        PlaceCase{"XromPastUpperHalf", 1, kXrom, kCart8K, 0x2000, 0x2001, 0x6000, kXrom, 0x2000},
        PlaceCase{"Xrom16KBecomesRom", 1, kXrom, kCart16K, 0x4000, 0x1000, 0x4000, kRom, 0x4000},
        PlaceCase{"RamNotAligned", 1, kRam, kCartOff, 0x2000, 0x2345, 0x2345, kRam, 0x2000},
        PlaceCase{"MagicDeskRom", 8, kRom, kCart8K, 0x2000, 0x2100, 0x4000, kRom, 0x2000},
        PlaceCase{"MagicDeskRomAligned", 8, kRom, kCart8K, 0x2000, 0x6000, 0x6000, kRom, 0x2000},
        PlaceCase{"MagicDeskXromNotAligned", 8, kXrom, kCart8K, 0x2000, 0x2100, 0x2100, kXrom, 0x2000},
        PlaceCase{"MegaBitNotAligned", 10, kRom, kCart8K, 0x2000, 0x2100, 0x2100, kRom, 0x2000}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(PageIndicator, Texts) {
  struct Case {
    unsigned number, count;
    std::vector<uint8_t> text;
  };
  for (const Case& c : {
           Case{1, 1, {1, 2, '<', 1, 6, '1', 1, 7, 1, 2, '>'}},
           Case{2, 3, {1, 1, '<', 1, 7, '1', 1, 6, '2', 1, 7, '3', 1, 1, '>'}},
           Case{1, 3, {1, 2, '<', 1, 6, '1', 1, 7, '2', '3', 1, 1, '>'}},
           Case{3, 3, {1, 1, '<', 1, 7, '1', '2', 1, 6, '3', 1, 7, 1, 2, '>'}},
           Case{5, 5, {1, 1, '<', 1, 7, '1', '2', '3', '4', 1, 6, '5', 1, 7, 1, 2, '>'}},
           Case{10, 12, {1, 1, '<', 1, 6, ':', 1, 1, '>'}},
           Case{1, 6, {1, 2, '<', 1, 6, '1', 1, 1, '>'}},
           Case{6, 6, {1, 1, '<', 1, 6, '6', 1, 2, '>'}},
       }) {
    EXPECT_EQ(PageIndicator(c.number, c.count), c.text) << c.number << "/" << c.count;
  }
}

TEST(PageHeader, FieldByField) {
  TestBuild build(kCartZq2);
  ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartZq2)), 0);
  ASSERT_EQ(build.Browser(zqtest::Prg(0x0801, zqtest::Filled(50, 0xEA)), zqtest::FakeLoader(64, 0x80)), 0);
  build.List().fbMode = 1;
  build.List().hasHelpLines = 1;
  SetColour(kColKeyA, 0x101);  // only the low byte goes into the header
  SetColour(kColBack3, 0x0E);
  for (int i = 0; i < 40; ++i) build.Entry("e", {1, 2, 3});
  build.List().entriesPerPage = 36;
  MenuBlockInfo info;
  ASSERT_EQ(MenuPagesNew(build.List(), info), 0);
  std::vector<uint8_t> header(ph::kSize, 0xEE);
  WritePageHeader(build.List(), info, *info.pages->next, true, header);

  std::vector<uint8_t> expected = {67, 1, 0xAA, 0x55, 4, 1, 1, 2, 1,
                                   // KyA KyP Sta Etr Hlp PgA PgP, then the fixed seven
                                   0x01, 0x0C, 0x05, 0x05, 0x07, 0x0F, 0x0B, 15, 14, 4, 5, 13, 15, 14,
                                   // Brd Bck and the three further background colours
                                   0x0B, 0x00, 0x00, 0x00, 0x0E,
                                   'z', 'q', '-', '2', 0, 0, 0, 0, 0, 0,
                                   ' ', 'V', '1', '.', '1', '6', 0};
  std::vector<uint8_t> indicator = PageIndicator(2, 2);
  indicator.resize(18, 0);
  expected.insert(expected.end(), indicator.begin(), indicator.end());
  const uint32_t size = 67 + 22 + 4 * 23 + 1;
  expected.insert(expected.end(), {0, 0, 2, 2});
  PutLe16(expected, ph::kPageSize, static_cast<uint16_t>(size));
  EXPECT_EQ(header, expected);
  ColourDefaults(64);
}

TEST(ImageSize, Lines) {
  struct Case {
    int32_t cartType;
    uint32_t size, set;
    std::string line;
  };
  for (const Case& c : {
           Case{2, 0x5000, 0, "Image size:         $5000    (free: 512K:$7B000  256K:$3B000  128K:$1B000)\n"},
           Case{3, 0x5000, 0, "Image size:         $5000    (free: 512K:$7B000  256K:$3B000  128K:$1B000)\n"},
           Case{1, 0x25000, 0, "Image size:         $25000    (free:128K:-----  64K:-----)\n"},
           Case{1, 0x1000, 64 * 1024, "Image size:         $1000    (free:64K:$F000)\n"},
           Case{1, 0x20000, 0, "Image size:         $20000    (free:128K:$0  64K:-----)\n"},
           Case{2, 0x1000, 4096, "Image size:         $1000    (free: 4096K:$3FF000)\n"},
           Case{7, 0x6000, 0, "Image size:         $6000    (free: 64K:$A000  32K:$2000  16K:-----)\n"},
           Case{8, 0x1000, 0, "Image size:         $1000    (free: 1024K:$FF000  512K:$7F000  128K:$1F000)\n"},
           Case{9, 0x4000, 0x20000, "Image size:         $4000    (free: 1024K:$FC000)\n"},
           Case{10, 0x1234, 0, "Image size:         $1234 \n"},
           Case{22, 0x1234, 0x20000, "Image size:         $1234 \n"},
       }) {
    EXPECT_EQ(ImageSizeLine(c.cartType, c.size, c.set), c.line);
  }
}

// The front area (loader, menu block, file browser) is refused where it
// would not fit in front of the programs.
TEST(BuildMenuBlock, FrontAreaLimits) {
  struct Case {
    const char* name;
    int32_t cartType;
    int32_t system;
    size_t loaderRom;
    bool embeddedVectors;
    std::string message;  // empty: the build succeeds
  };
  // 300 text lines of 100 characters: 8 pages, 8 * 68 + 300 * 122 = $9118 bytes of menu block.
  const int textLines = 300;
  for (const Case& c : {
           Case{"ZQ1Fits", kCartZq1, 64, 0x6EE7, false, ""},
           Case{"Past64K", kCartZq2, 64, 0x6EE8, false,
                "** error: loader, menu and file browser are too big: $10000 bytes, max: $FFFF\n"},
           Case{"EasyFlashVectors", kCartEasyFlash, 64, 0x100, true,
                "** error: loader, menu and file browser are too big: $9218 bytes, max: $3FFA\n"},
           Case{"EasyFlashLoaderFile", kCartEasyFlash, 64, 0x100, false,
                "** error: loader, menu and file browser are too big: $9218 bytes, max: $4000\n"},
           Case{"MegaBitHole", kCartMegaBit128, 128, 0x100, false,
                "** error: loader, menu and file browser are too big: $9218 bytes, max: $5700\n"},
       }) {
    SCOPED_TRACE(c.name);
    TestBuild build(c.cartType, c.system);
    ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(c.cartType, c.loaderRom)), 0);
    if (!c.embeddedVectors) build.List().ultimaxVectors.set = false;
    for (int i = 0; i < textLines; ++i) build.Text(std::string(100, 't'));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int rc = BuildMenuBlock(build.List());
    (void)testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.message);
    EXPECT_EQ(rc, c.message.empty() ? 0 : -2);
    EXPECT_EQ(zqtest::FileExists(build.List().imageFileName), c.message.empty());
  }
}

}  // namespace
}  // namespace zq
