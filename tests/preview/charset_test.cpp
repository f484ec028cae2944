// The preview's character set against the rules of a C64 character ROM and
// the shapes the screen decoding names, and reading a character ROM image.
#include "preview/charset.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "machine/screen_codes.h"

namespace zq::preview {
namespace {

using machine::Charset;
using Rows = std::array<uint8_t, 8>;

Rows GlyphRows(Charset set, uint8_t code) {
  const auto glyph = ChargenGlyph(kFontChargen, set, code);
  Rows rows;
  std::copy(glyph.begin(), glyph.end(), rows.begin());
  return rows;
}

TEST(FontChargen, ReverseCodesAreTheInvertedGlyphs) {
  for (Charset set : {Charset::kUpperGraphics, Charset::kLowerUpper}) {
    for (int code = 0; code < 128; ++code) {
      const Rows plain = GlyphRows(set, static_cast<uint8_t>(code));
      const Rows reversed = GlyphRows(set, static_cast<uint8_t>(code | 0x80));
      for (int r = 0; r < 8; ++r) {
        ASSERT_EQ(reversed[r], static_cast<uint8_t>(~plain[r])) << int(set) << " " << code << " " << r;
      }
    }
  }
}

TEST(FontChargen, TheSetsShareWhatTheyShowAlike) {
  for (int code = 0; code < 128; ++code) {
    const auto c = static_cast<uint8_t>(code);
    const bool same = machine::ScreenCodeToUnicode(c, Charset::kUpperGraphics) ==
                      machine::ScreenCodeToUnicode(c, Charset::kLowerUpper);
    if (same) {
      EXPECT_EQ(GlyphRows(Charset::kUpperGraphics, c), GlyphRows(Charset::kLowerUpper, c)) << code;
    }
  }
  // The lower/upper set's capitals are the other set's letters.
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(GlyphRows(Charset::kLowerUpper, static_cast<uint8_t>(0x41 + i)),
              GlyphRows(Charset::kUpperGraphics, static_cast<uint8_t>(0x01 + i)))
        << char('A' + i);
  }
}

// Glyphs whose pixels follow from the characters they stand for: block
// elements, shades, and the lines, corners and one-eighth blocks the C64
// draws two pixels wide.
TEST(FontChargen, BlocksLinesAndShadesFillTheirParts) {
  struct Case {
    Charset set;
    uint8_t code;
    Rows rows;
  };
  constexpr Charset U = Charset::kUpperGraphics, L = Charset::kLowerUpper;
  const Case cases[] = {
      {U, 0x20, {0, 0, 0, 0, 0, 0, 0, 0}},                                  // space
      {U, 0x60, {0, 0, 0, 0, 0, 0, 0, 0}},                                  // shifted space
      {U, 0xA0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},          // reversed space
      {U, 0x61, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},          // left half
      {U, 0x62, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},                      // lower half
      {U, 0x63, {0xFF, 0, 0, 0, 0, 0, 0, 0}},                               // upper eighth
      {U, 0x64, {0, 0, 0, 0, 0, 0, 0, 0xFF}},                               // lower eighth
      {U, 0x6F, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}},                            // lower quarter
      {U, 0x79, {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}},                         // lower three eighths
      {U, 0x77, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}},                            // upper quarter
      {U, 0x78, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}},                         // upper three eighths
      {U, 0x75, {0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0}},          // left three eighths
      {U, 0x76, {0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07}},          // right three eighths
      {U, 0x6A, {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03}},          // right quarter
      {U, 0x6C, {0, 0, 0, 0, 0x0F, 0x0F, 0x0F, 0x0F}},                      // quadrant lower right
      {U, 0x7B, {0, 0, 0, 0, 0xF0, 0xF0, 0xF0, 0xF0}},                      // quadrant lower left
      {U, 0x7C, {0x0F, 0x0F, 0x0F, 0x0F, 0, 0, 0, 0}},                      // quadrant upper right
      {U, 0x7E, {0xF0, 0xF0, 0xF0, 0xF0, 0, 0, 0, 0}},                      // quadrant upper left
      {U, 0x7F, {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}},          // upper left and lower right
      {U, 0x4C, {0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xFF, 0xFF}},          // left and lower eighth
      {U, 0x4F, {0xFF, 0xFF, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0}},          // left and upper eighth
      {U, 0x50, {0xFF, 0xFF, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03}},          // right and upper eighth
      {U, 0x7A, {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0xFF, 0xFF}},          // right and lower eighth
      {U, 0x40, {0, 0, 0, 0xFF, 0xFF, 0, 0, 0}},                            // horizontal line
      {U, 0x43, {0, 0, 0, 0xFF, 0xFF, 0, 0, 0}},                            // horizontal eighth 4
      {U, 0x44, {0, 0, 0xFF, 0xFF, 0, 0, 0, 0}},                            // horizontal eighth 3
      {U, 0x45, {0, 0xFF, 0xFF, 0, 0, 0, 0, 0}},                            // horizontal eighth 2
      {U, 0x46, {0, 0, 0, 0, 0xFF, 0xFF, 0, 0}},                            // horizontal eighth 6
      {U, 0x52, {0, 0, 0, 0, 0, 0xFF, 0xFF, 0}},                            // horizontal eighth 7
      {U, 0x42, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},          // vertical line
      {U, 0x5D, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},          // vertical eighth 5
      {U, 0x47, {0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30}},          // vertical eighth 3
      {U, 0x54, {0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60}},          // vertical eighth 2
      {U, 0x48, {0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C}},          // vertical eighth 6
      {U, 0x59, {0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06}},          // vertical eighth 7
      {U, 0x5B, {0x18, 0x18, 0x18, 0xFF, 0xFF, 0x18, 0x18, 0x18}},          // cross
      {U, 0x66, {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33}},          // medium shade
      {L, 0x5E, {0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC}},          // the same inverted
      {U, 0x5C, {0xC0, 0xC0, 0x30, 0x30, 0xC0, 0xC0, 0x30, 0x30}},          // its left half
      {U, 0x68, {0, 0, 0, 0, 0xCC, 0xCC, 0x33, 0x33}},                      // its lower half
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphRows(c.set, c.code), c.rows) << int(c.set) << " $" << std::hex << int(c.code);
  }
}

TEST(Chargen, AnImageMustHold4096Bytes) {
  for (size_t size : {size_t{0}, size_t{2048}, size_t{4095}, size_t{4097}, size_t{8192}}) {
    Chargen out{};
    EXPECT_EQ(ChargenFromBytes(std::vector<uint8_t>(size, 0x55), out), -3) << size;
    EXPECT_EQ(out, Chargen{}) << size;
  }
  std::vector<uint8_t> image(4096);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 13);
  Chargen out{};
  ASSERT_EQ(ChargenFromBytes(image, out), 0);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), out.begin()));
  // Glyph $41 of the lower/upper set: 2K in, then 8 bytes a code.
  EXPECT_EQ(ChargenGlyph(out, Charset::kLowerUpper, 0x41)[3], image[0x800 + 0x41 * 8 + 3]);
}

}  // namespace
}  // namespace zq::preview
