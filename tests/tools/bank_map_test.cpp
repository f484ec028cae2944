// The bank map's pixel rule on a report made by hand, and its PNG encoding
// decoded again with libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "tools/bank_map.h"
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
  return r;
}

uint32_t Row(uint32_t bank) { return zq::kBankMapMargin + bank * (zq::kBankMapBarHeight + zq::kBankMapGap) + 3; }
uint32_t Col(uint32_t pixel) { return zq::kBankMapMargin + pixel; }

TEST(BankMap, EachPixelShowsTheFirstItemInItsBytesElseFreeOrUnusable) {
  const zq::Report r = TwoBanks();
  BankMapPicture p;
  zq::BankMapDraw(r, p);
  ASSERT_EQ(p.width, 512 + 2 * zq::kBankMapMargin);
  ASSERT_EQ(p.height, 2 * zq::kBankMapMargin + 2 * zq::kBankMapBarHeight + zq::kBankMapGap);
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
  EXPECT_EQ(p.At(Col(0), zq::kBankMapMargin - 1), zq::kBankMapBackground);
  EXPECT_EQ(p.At(Col(0), zq::kBankMapMargin + zq::kBankMapBarHeight), zq::kBankMapBackground);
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

TEST(BankMap, ReportWithoutBanksGivesTheMarginsAlone) {
  BankMapPicture p;
  zq::BankMapDraw(zq::Report{}, p);
  EXPECT_EQ(p.height, 2 * zq::kBankMapMargin);
  std::vector<uint8_t> png;
  EXPECT_EQ(zq::BankMapEncodePng(p, png), 0);
}

}  // namespace
