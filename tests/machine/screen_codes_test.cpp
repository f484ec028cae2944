// The screen decoding table against the C64's two character sets: what each
// screen code shows, where the sets differ, and the palette.
#include "machine/screen_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace zq::machine {
namespace {

constexpr Charset kUpper = Charset::kUpperGraphics;
constexpr Charset kLower = Charset::kLowerUpper;

TEST(ScreenCodes, WhatEachCodeShows) {
  struct Case {
    uint8_t code;
    char32_t upper, lower;
  };
  const Case cases[] = {
      {0x00, U'@', U'@'},
      {0x01, U'A', U'a'},
      {0x1A, U'Z', U'z'},
      {0x1B, U'[', U'['},
      {0x1C, U'\u00A3', U'\u00A3'},  // pound sign
      {0x1D, U']', U']'},
      {0x1E, U'\u2191', U'\u2191'},  // up arrow
      {0x1F, U'\u2190', U'\u2190'},  // left arrow
      {0x20, U' ', U' '},
      {0x22, U'"', U'"'},
      {0x30, U'0', U'0'},
      {0x3F, U'?', U'?'},
      {0x40, U'\u2500', U'\u2500'},  // horizontal line
      {0x41, U'\u2660', U'A'},       // spade / capital
      {0x51, U'\u25CF', U'Q'},       // ball
      {0x53, U'\u2665', U'S'},       // heart
      {0x5A, U'\u2666', U'Z'},       // diamond
      {0x5B, U'\u253C', U'\u253C'},  // cross
      {0x5E, U'\u03C0', U'\U0001FB96'},
      {0x5F, U'\u25E5', U'\U0001FB98'},
      {0x60, U'\u00A0', U'\u00A0'},  // shifted space
      {0x61, U'\u258C', U'\u258C'},  // left half block
      {0x66, U'\u2592', U'\u2592'},  // medium shade
      {0x69, U'\u25E4', U'\U0001FB99'},
      {0x7A, U'\U0001FB7F', U'\u2713'},
      {0x7F, U'\u259A', U'\u259A'},
      // Bit 7 is reverse video only.
      {0x81, U'A', U'a'},
      {0xA0, U' ', U' '},
      {0xDE, U'\u03C0', U'\U0001FB96'},
      {0xFF, U'\u259A', U'\u259A'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenCodeToUnicode(c.code, kUpper), c.upper) << std::hex << int(c.code);
    EXPECT_EQ(ScreenCodeToUnicode(c.code, kLower), c.lower) << std::hex << int(c.code);
  }
}

TEST(ScreenCodes, TheSetsDifferInTheLettersAndFourGlyphs) {
  const std::set<int> own = {0x5E, 0x5F, 0x69, 0x7A};
  for (int code = 0; code < kGlyphCodes; ++code) {
    const bool letter = (code >= 0x01 && code <= 0x1A) || (code >= 0x41 && code <= 0x5A);
    const bool differ = ScreenCodeToUnicode(static_cast<uint8_t>(code), kUpper) !=
                        ScreenCodeToUnicode(static_cast<uint8_t>(code), kLower);
    EXPECT_EQ(differ, letter || own.count(code) == 1) << std::hex << code;
  }
}

// Each set shows 128 different glyphs, so each needs its own character:
// text read back names the screen code. Every one is printable and lies in
// ASCII, Latin-1, pi, the arrows, a check mark, box drawing, block
// elements, geometric shapes, the card suits or legacy computing.
TEST(ScreenCodes, EachGlyphHasACharacterOfItsOwn) {
  const auto known = [](char32_t c) {
    return (c >= 0x20 && c < 0x7F) || c == 0xA0 || c == 0xA3 || c == 0x3C0 || c == 0x2190 || c == 0x2191 ||
           c == 0x2713 || (c >= 0x2500 && c <= 0x25FF) || (c >= 0x2660 && c <= 0x2667) ||
           (c >= 0x1FB00 && c <= 0x1FBFF);
  };
  for (Charset set : {kUpper, kLower}) {
    std::set<char32_t> seen;
    for (int code = 0; code < kGlyphCodes; ++code) {
      const char32_t c = ScreenCodeToUnicode(static_cast<uint8_t>(code), set);
      EXPECT_TRUE(known(c)) << int(set) << " " << std::hex << code << " U+" << uint32_t(c);
      EXPECT_TRUE(seen.insert(c).second) << int(set) << " " << std::hex << code << " U+" << uint32_t(c);
    }
  }
}

int Brightness(Rgb c) { return 299 * c.r + 587 * c.g + 114 * c.b; }

TEST(Palette, TheSixteenColours) {
  EXPECT_EQ(ColourRgb(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(ColourRgb(1), (Rgb{0xFF, 0xFF, 0xFF}));
  // The three greys are grey, and dark < grey < light.
  for (uint8_t grey : {11, 12, 15}) {
    const Rgb c = ColourRgb(grey);
    EXPECT_TRUE(c.r == c.g && c.g == c.b) << int(grey);
  }
  EXPECT_LT(Brightness(ColourRgb(11)), Brightness(ColourRgb(12)));
  EXPECT_LT(Brightness(ColourRgb(12)), Brightness(ColourRgb(15)));
  // Light red, light green and light blue are the light forms of 2, 5, 6.
  EXPECT_GT(Brightness(ColourRgb(10)), Brightness(ColourRgb(2)));
  EXPECT_GT(Brightness(ColourRgb(13)), Brightness(ColourRgb(5)));
  EXPECT_GT(Brightness(ColourRgb(14)), Brightness(ColourRgb(6)));
  // The upper nybble (colour RAM reads it as 1s) does not count.
  for (uint8_t colour = 0; colour < 16; ++colour) EXPECT_EQ(ColourRgb(colour | 0xF0), ColourRgb(colour));
}

}  // namespace
}  // namespace zq::machine
