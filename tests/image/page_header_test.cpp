// The page header and its page indicator text.
#include <gtest/gtest.h>

#include <vector>

#include "image/image_fixture.h"
#include "image_format/menu_layout.h"
#include "image/menu_pages.h"
#include "image_format/page_header.h"
#include "menu/palette.h"

namespace zq {
namespace {

using zqtest::TestBuild;
namespace ph = page_header;

TEST(PageIndicator, Texts) {
  struct Case {
    unsigned number, count;
    std::vector<uint8_t> text;
  };
  // The cases with up to five pages list the digits of all pages, with 1, 6 ahead of the current
  // one and 1, 7 ahead of those that follow or precede it; with 6 and 12 pages the current page
  // stands alone. '<' has 1, 2 in front on the first page and '>' on the last, otherwise 1, 1.
  // Page 10 comes out as ':', the character '0' + 10.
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
  build.Entries().fbMode = 1;
  build.Entries().hasHelpLines = 1;
  SetColour(kColKeyA, 0x101);  // only the low byte goes into the header
  SetColour(kColBack3, 0x0E);
  for (int i = 0; i < 40; ++i) build.Entry("e", {1, 2, 3});
  PlacedImage placed;
  placed.browser = MenuBrowser(build.Entries(), build.Code(), placed.browserLength);
  placed.entriesPerPage = 36;
  ASSERT_EQ(MenuPagesNew(build.Entries(), placed), 0);
  const MenuBlockInfo& info = placed.menu;
  // Filled with $EE, so a header byte that is left unwritten fails the comparison.
  std::vector<uint8_t> header(ph::kSize, 0xEE);
  // 40 entries at 36 a page leave four for the second page, whose number and size differ from the
  // first.
  const MenuPage& page = *info.pages->next;
  WritePageHeader(PageHeaderOf(build.Cart(), build.Entries().hasHelpLines, page, info.pageCount, true), header);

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
  // Header, browser record, four records with one-letter names and the closing zero: 67 + 22 + 92
  // + 1 = 182. PutLe16 sets it at its place once the vector is complete.
  const uint32_t size = 67 + 22 + 4 * 23 + 1;
  expected.insert(expected.end(), {0, 0, 2, 2});
  PutLe16(expected, ph::kPageSize, static_cast<uint16_t>(size));
  EXPECT_EQ(header, expected);
  // The colours are shared by the whole program, so the two changes must be undone for later
  // tests.
  ColourDefaults(64);
}

}  // namespace
}  // namespace zq
