// The bank map's pixel rule on a report made by hand, and its PNG encoding
// decoded again with libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "tools/bank_map.h"
#include "tools/map_font.h"
#include "tools/report.h"

namespace {

using zq::BankMapPicture;
using zq::Rgb;

// Two banks of 2048 bytes: 4 bytes per pixel. Usable below 2000, with a hole
// from 1024 to 1536.
zq::Report TwoBanks() {
  zq::Report r;
  r.bankSize = 2048;
  r.windowEnd = 2000;
  r.holeStart = 1024;
  r.holeEnd = 1536;
  for (uint32_t b = 0; b < 2; ++b) {
    zq::ReportBank bank;
    bank.bank = b, bank.size = 2048;
    r.banks.push_back(bank);
  }
  zq::ReportItem loader;
  loader.kind = zq::ReportItemKind::kLoader;
  loader.runs = {{0, 8}};
  zq::ReportItem program;
  program.kind = zq::ReportItemKind::kProgram;
  program.entry = 0, program.program = 0;
  program.runs = {{7, 2}, {2048 + 5, 1}};  // shares pixel 1 with the loader; one byte in bank 1
  r.items = {loader, program};
  zq::ReportEntry alpha;
  alpha.index = 0, alpha.name = "Alpha";
  r.entries = {alpha};
  return r;
}

// How many pixels of the text colour the rectangle holds.
size_t TextPixels(const BankMapPicture& p, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
  size_t n = 0;
  for (uint32_t y = y0; y < y0 + h; ++y)
    for (uint32_t x = x0; x < x0 + w; ++x) n += p.At(x, y) == zq::kBankMapText ? 1 : 0;
  return n;
}

uint32_t Row(uint32_t bank) { return zq::BankMapBarTop(bank) + 3; }
uint32_t Col(uint32_t pixel) { return zq::BankMapBarLeft() + pixel; }
// The first row of the legend below `banks` bars.
uint32_t LegendTop(uint32_t banks) { return zq::BankMapBarTop(banks) + zq::kBankMapMargin - zq::kBankMapGap; }

TEST(BankMap, EachPixelShowsTheFirstItemInItsBytesElseFreeOrUnusable) {
  const zq::Report r = TwoBanks();
  BankMapPicture p;
  zq::BankMapDraw(r, p);
  ASSERT_EQ(p.width, zq::kBankMapMargin + zq::kBankMapLabelWidth + 512 + zq::kBankMapMargin);
  // Two bars, then the legend: loader, menu, free, unusable and the program.
  ASSERT_EQ(p.height, LegendTop(2) + 5 * zq::kBankMapLegendLine + zq::kBankMapMargin);
  const Rgb loader = zq::BankMapItemColour(r.items[0]);
  const Rgb program = zq::BankMapItemColour(r.items[1]);
  ASSERT_NE(loader, program);

  EXPECT_EQ(p.At(Col(0), Row(0)), loader);
  EXPECT_EQ(p.At(Col(1), Row(0)), loader);   // bytes 4-7: the loader comes first
  EXPECT_EQ(p.At(Col(2), Row(0)), program);  // byte 8
  EXPECT_EQ(p.At(Col(3), Row(0)), zq::kBankMapFree);
  EXPECT_EQ(p.At(Col(255), Row(0)), zq::kBankMapFree);      // bytes 1020-1023
  EXPECT_EQ(p.At(Col(256), Row(0)), zq::kBankMapUnusable);  // the hole
  EXPECT_EQ(p.At(Col(383), Row(0)), zq::kBankMapUnusable);
  EXPECT_EQ(p.At(Col(384), Row(0)), zq::kBankMapFree);
  EXPECT_EQ(p.At(Col(499), Row(0)), zq::kBankMapFree);      // bytes 1996-1999
  EXPECT_EQ(p.At(Col(500), Row(0)), zq::kBankMapUnusable);  // the bank tail
  EXPECT_EQ(p.At(Col(1), Row(1)), program);                 // one byte is enough
  EXPECT_EQ(p.At(Col(0), Row(1)), zq::kBankMapFree);
  EXPECT_EQ(p.At(Col(0), zq::BankMapBarTop(0) - 1), zq::kBankMapBackground);
  EXPECT_EQ(p.At(Col(0), zq::BankMapBarTop(0) + zq::kBankMapBarHeight), zq::kBankMapBackground);
}

TEST(BankMap, SmallItemsShowAtLeastThreePixels) {
  zq::Report r = TwoBanks();
  zq::ReportItem big, small, alone;
  big.kind = small.kind = alone.kind = zq::ReportItemKind::kProgram;
  big.program = 1, small.program = 2, alone.program = 3;
  big.runs = {{2048 + 20 * 4, 80 * 4}};  // pixels 20-99 of bank 1
  small.runs = {{2048 + 19 * 4, 1}};     // one byte: pixel 19
  alone.runs = {{2048 + 200 * 4, 2}};    // pixel 200, free space around it
  r.items.insert(r.items.end(), {big, small, alone});
  BankMapPicture p;
  zq::BankMapDraw(r, p);
  const Rgb bigColour = zq::BankMapItemColour(big), smallColour = zq::BankMapItemColour(small);
  const Rgb aloneColour = zq::BankMapItemColour(alone);
  for (uint32_t x : {19u, 20u, 21u}) EXPECT_EQ(p.At(Col(x), Row(1)), smallColour) << x;
  EXPECT_EQ(p.At(Col(22), Row(1)), bigColour);
  for (uint32_t x : {200u, 201u, 202u}) EXPECT_EQ(p.At(Col(x), Row(1)), aloneColour) << x;
  EXPECT_EQ(p.At(Col(203), Row(1)), zq::kBankMapFree);
  // Two small neighbours give way to each other: the loader keeps its two
  // pixels and the program its one beside them.
  EXPECT_EQ(p.At(Col(2), Row(0)), zq::BankMapItemColour(r.items[1]));
}

TEST(BankMap, LegendNamesEveryColour) {
  const zq::Report r = TwoBanks();
  const std::vector<zq::BankMapLegendLine> legend = zq::BankMapLegend(r);
  ASSERT_EQ(legend.size(), 5u);
  EXPECT_EQ(legend[0].name, "loader");
  EXPECT_EQ(legend[1].name, "menu");
  EXPECT_EQ(legend[2].name, "free");
  EXPECT_EQ(legend[2].colour, zq::kBankMapFree);
  EXPECT_EQ(legend[3].name, "unusable");
  EXPECT_EQ(legend[4].name, "0 Alpha");
  EXPECT_EQ(legend[4].colour, zq::BankMapItemColour(r.items[1]));

  BankMapPicture p;
  zq::BankMapDraw(r, p);
  // Each line: a square of its colour, then its name.
  for (size_t i = 0; i < legend.size(); ++i) {
    const uint32_t top = LegendTop(2) + static_cast<uint32_t>(i) * zq::kBankMapLegendLine;
    EXPECT_EQ(p.At(zq::BankMapBarLeft() + 3, top + 3), legend[i].colour) << legend[i].name;
  }
  zq::MapFont font;
  if (zq::MapFontLoad(zq::MapFontPath(), font) != 0) GTEST_SKIP() << "no font: the map has no text";
  // The names, the bank numbers and the scale are drawn.
  EXPECT_GT(TextPixels(p, zq::BankMapBarLeft() + 16, LegendTop(2) + 4 * zq::kBankMapLegendLine, 56, 8), 20u);
  EXPECT_GT(TextPixels(p, zq::kBankMapMargin, zq::BankMapBarTop(1), zq::kBankMapLabelWidth, 16), 5u);
  EXPECT_GT(TextPixels(p, zq::BankMapBarLeft(), zq::kBankMapMargin, 40, 8), 20u);  // "$0000"
}

TEST(BankMap, PngDecodesToThePicture) {
  BankMapPicture p;
  zq::BankMapDraw(TwoBanks(), p);
  std::vector<uint8_t> png;
  ASSERT_EQ(zq::BankMapEncodePng(p, png), 0);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  EXPECT_EQ(image.width, p.width);
  EXPECT_EQ(image.height, p.height);
  EXPECT_EQ(rgb, p.rgb);
}

TEST(BankMap, ReportWithoutBanksGivesTheScaleAndTheLegendAlone) {
  BankMapPicture p;
  zq::BankMapDraw(zq::Report{}, p);
  EXPECT_EQ(p.height, LegendTop(0) + 4 * zq::kBankMapLegendLine + zq::kBankMapMargin);
  std::vector<uint8_t> png;
  EXPECT_EQ(zq::BankMapEncodePng(p, png), 0);
}

}  // namespace
