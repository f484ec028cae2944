// The one decoding of the text screen, shared by the machine's screen
// reader and the preview: the character each screen code shows in each of
// the two character sets, as Unicode and as ASCII (the C64's VIC-II and the
// 264's TED show the same codes), the C64's 16 colours and the 264's 128 as
// RGB. Everything here is constexpr, so that tools without the machine
// (the preview's character-set generator) read the same table.
#pragma once

#include <array>
#include <cstdint>

namespace zq::machine {

// The character set $D018 selects: the odd 2K ($0800 bit of the character
// base: $1800 in banks 0 and 2, the ROM's lower/upper set) gives the
// lower/upper decoding, the even 2K the upper-case/graphics one. A RAM
// character set is decoded by the same rule.
enum class Charset : uint8_t { kUpperGraphics, kLowerUpper };
inline constexpr int kCharsetCount = 2;

// Screen codes: bit 7 only selects reverse video, the character is that of
// the code without it.
inline constexpr uint8_t kReverseBit = 0x80;
inline constexpr int kGlyphCodes = 128;  // codes with a glyph of their own

namespace screen_codes_detail {

// Screen codes $40-$7F of the upper-case/graphics set. Every PETSCII glyph
// has an equivalent: box drawing, block elements and geometric shapes
// where Unicode had them, and the "Symbols for Legacy Computing" block
// (U+1FB00-U+1FBFF) for the one-eighth lines and corners, the quarter and
// three-eighths blocks and the half shades. (No code needs a fallback; one
// without an equivalent would show U+FFFD.) The C64 draws its lines two
// pixels wide, so $43 looks like $40 and $5D like $42; they keep the
// distinct characters of their positions in the PETSCII line series.
inline constexpr char32_t kUpperGraphics40[64] = {
    U'\u2500',      // $40 box drawing light horizontal
    U'\u2660',      // $41 spade
    U'\u2502',      // $42 box drawing light vertical
    U'\U0001FB78',  // $43 horizontal one eighth block-4
    U'\U0001FB77',  // $44 horizontal one eighth block-3
    U'\U0001FB76',  // $45 horizontal one eighth block-2
    U'\U0001FB7A',  // $46 horizontal one eighth block-6
    U'\U0001FB71',  // $47 vertical one eighth block-3
    U'\U0001FB74',  // $48 vertical one eighth block-6
    U'\u256E',      // $49 arc down and left
    U'\u2570',      // $4A arc up and right
    U'\u256F',      // $4B arc up and left
    U'\U0001FB7C',  // $4C left and lower one eighth block
    U'\u2572',      // $4D diagonal upper left to lower right
    U'\u2571',      // $4E diagonal upper right to lower left
    U'\U0001FB7D',  // $4F left and upper one eighth block
    U'\U0001FB7E',  // $50 right and upper one eighth block
    U'\u25CF',      // $51 black circle
    U'\U0001FB7B',  // $52 horizontal one eighth block-7
    U'\u2665',      // $53 heart
    U'\U0001FB70',  // $54 vertical one eighth block-2
    U'\u256D',      // $55 arc down and right
    U'\u2573',      // $56 diagonal cross
    U'\u25CB',      // $57 white circle
    U'\u2663',      // $58 club
    U'\U0001FB75',  // $59 vertical one eighth block-7
    U'\u2666',      // $5A diamond
    U'\u253C',      // $5B box drawing light vertical and horizontal
    U'\U0001FB8C',  // $5C left half medium shade
    U'\U0001FB73',  // $5D vertical one eighth block-5
    U'\u03C0',      // $5E pi
    U'\u25E5',      // $5F black upper right triangle
    U'\u00A0',      // $60 the shifted space
    U'\u258C',      // $61 left half block
    U'\u2584',      // $62 lower half block
    U'\u2594',      // $63 upper one eighth block
    U'\u2581',      // $64 lower one eighth block
    U'\u258F',      // $65 left one eighth block
    U'\u2592',      // $66 medium shade
    U'\u2595',      // $67 right one eighth block
    U'\U0001FB8F',  // $68 lower half medium shade
    U'\u25E4',      // $69 black upper left triangle
    U'\U0001FB87',  // $6A right one quarter block
    U'\u251C',      // $6B box drawing light vertical and right
    U'\u2597',      // $6C quadrant lower right
    U'\u2514',      // $6D box drawing light up and right
    U'\u2510',      // $6E box drawing light down and left
    U'\u2582',      // $6F lower one quarter block
    U'\u250C',      // $70 box drawing light down and right
    U'\u2534',      // $71 box drawing light up and horizontal
    U'\u252C',      // $72 box drawing light down and horizontal
    U'\u2524',      // $73 box drawing light vertical and left
    U'\u258E',      // $74 left one quarter block
    U'\u258D',      // $75 left three eighths block
    U'\U0001FB88',  // $76 right three eighths block
    U'\U0001FB82',  // $77 upper one quarter block
    U'\U0001FB83',  // $78 upper three eighths block
    U'\u2583',      // $79 lower three eighths block
    U'\U0001FB7F',  // $7A right and lower one eighth block
    U'\u2596',      // $7B quadrant lower left
    U'\u259D',      // $7C quadrant upper right
    U'\u2518',      // $7D box drawing light up and left
    U'\u2598',      // $7E quadrant upper left
    U'\u259A',      // $7F quadrant upper left and lower right
};

// Where the lower/upper set differs from the upper-case/graphics set
// besides the letters ($01-$1A lower case, $41-$5A upper case).
struct LowerUpperGlyph {
  uint8_t code;
  char32_t ch;
};
inline constexpr LowerUpperGlyph kLowerUpperOwn[] = {
    {0x5E, U'\U0001FB96'},  // inverse checker board fill: $66's shade the other way round
    {0x5F, U'\U0001FB98'},  // upper left to lower right fill
    {0x69, U'\U0001FB99'},  // upper right to lower left fill
    {0x7A, U'\u2713'},      // check mark
};

constexpr std::array<char32_t, kGlyphCodes> BuildSet(Charset set) {
  std::array<char32_t, kGlyphCodes> table{};
  const bool lower = set == Charset::kLowerUpper;
  table[0x00] = U'@';
  for (int i = 0; i < 26; ++i) table[0x01 + i] = static_cast<char32_t>((lower ? U'a' : U'A') + i);
  table[0x1B] = U'[';
  table[0x1C] = U'\u00A3';  // pound sign
  table[0x1D] = U']';
  table[0x1E] = U'\u2191';  // upwards arrow
  table[0x1F] = U'\u2190';  // leftwards arrow
  for (int code = 0x20; code <= 0x3F; ++code) table[code] = static_cast<char32_t>(code);
  for (int i = 0; i < 64; ++i) table[0x40 + i] = kUpperGraphics40[i];
  if (lower) {
    for (int i = 0; i < 26; ++i) table[0x41 + i] = static_cast<char32_t>(U'A' + i);
    for (const LowerUpperGlyph& own : kLowerUpperOwn) table[own.code] = own.ch;
  }
  return table;
}

inline constexpr std::array<std::array<char32_t, kGlyphCodes>, kCharsetCount> kUnicode = {
    BuildSet(Charset::kUpperGraphics), BuildSet(Charset::kLowerUpper)};

}  // namespace screen_codes_detail

// The Unicode character screen code `code` shows in `set` (bit 7 ignored).
constexpr char32_t ScreenCodeToUnicode(uint8_t code, Charset set) {
  return screen_codes_detail::kUnicode[static_cast<int>(set)][code & 0x7F];
}

// The ASCII view of the same table: characters below $80 as they are, the
// three of kAsciiStandIns as the ASCII characters of their PETSCII codes
// ($5C, $5E, $5F), every other glyph (graphics, the shifted space) as '~'.
namespace screen_codes_detail {
struct AsciiStandIn {
  char32_t ch;
  char ascii;
};
inline constexpr AsciiStandIn kAsciiStandIns[] = {
    {U'\u00A3', '\\'},  // pound sign
    {U'\u2191', '^'},    // upwards arrow
    {U'\u2190', '_'},    // leftwards arrow
};
}  // namespace screen_codes_detail

constexpr char ScreenCodeToAscii(uint8_t code, Charset set) {
  const char32_t ch = ScreenCodeToUnicode(code, set);
  if (ch < 0x80) return static_cast<char>(ch);
  for (const auto& standIn : screen_codes_detail::kAsciiStandIns) {
    if (standIn.ch == ch) return standIn.ascii;
  }
  return '~';
}

// The 16 colours: the low nybble of colour RAM and of $D020/$D021.
struct Rgb {
  uint8_t r, g, b;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};
struct ColourInfo {
  const char* name;
  Rgb rgb;
};
inline constexpr int kColourCount = 16;
// The palette Philip Timmermann ("Pepto") measured on a PAL C64 (2001),
// in colour-number order.
inline constexpr ColourInfo kPalette[kColourCount] = {
    {"black", {0x00, 0x00, 0x00}},       {"white", {0xFF, 0xFF, 0xFF}},
    {"red", {0x68, 0x37, 0x2B}},         {"cyan", {0x70, 0xA4, 0xB2}},
    {"purple", {0x6F, 0x3D, 0x86}},      {"green", {0x58, 0x8D, 0x43}},
    {"blue", {0x35, 0x28, 0x79}},        {"yellow", {0xB8, 0xC7, 0x6F}},
    {"orange", {0x6F, 0x4F, 0x25}},      {"brown", {0x43, 0x39, 0x00}},
    {"light red", {0x9A, 0x67, 0x59}},   {"dark grey", {0x44, 0x44, 0x44}},
    {"grey", {0x6C, 0x6C, 0x6C}},        {"light green", {0x9A, 0xD2, 0x84}},
    {"light blue", {0x6C, 0x5E, 0xB5}},  {"light grey", {0x95, 0x95, 0x95}},
};

// The RGB of colour `colour` (upper nybble ignored).
constexpr Rgb ColourRgb(uint8_t colour) { return kPalette[colour & 0x0F].rgb; }

// The 264's colours: a TED colour byte holds the hue in bits 3-0 and the
// luminance in bits 6-4 (bit 7, flash in an attribute, does not change
// the colour). Hue 0 is black at every luminance. The reference names the
// hues but gives no RGB, so the set here is worked out from a model of the
// TED's video signal: luma Y = 0.12 + 0.125 x luminance (0.12 to 0.995);
// every hue but black and white has the chroma 0.18 at its angle in the
// U/V plane (the angles of red, cyan, purple, green, blue and yellow are
// those of the pure colours in YUV, the other hues lie between their
// neighbours: orange 135, brown 150, yellow-green 195, pink 80, blue-green
// 265, light blue 315, dark blue 15, light green 220 degrees); R, G and B
// from Y, U and V by BT.601 (R = Y + 1.140 V, G = Y - 0.395 U - 0.581 V,
// B = Y + 2.032 U), cut to 0-1 and scaled to 0-255.
struct TedHue {
  const char* name;
  int16_t u, v;  // the chroma in thousandths
};
inline constexpr TedHue kTedHues[kColourCount] = {
    {"black", 0, 0},          {"white", 0, 0},         {"red", -40, 175},         {"cyan", 40, -175},
    {"purple", 87, 157},      {"green", -87, -157},    {"blue", 175, -40},        {"yellow", -175, 40},
    {"orange", -127, 127},    {"brown", -156, 90},     {"yellow-green", -174, -47}, {"pink", 31, 177},
    {"blue-green", -16, -179}, {"light blue", 127, -127}, {"dark blue", 174, 47}, {"light green", -138, -116},
};
inline constexpr int kTedLuminances = 8;

namespace screen_codes_detail {
constexpr uint8_t Channel(double value) {
  const double c = value < 0 ? 0 : value > 1 ? 1 : value;
  return static_cast<uint8_t>(c * 255 + 0.5);
}
}  // namespace screen_codes_detail

// The RGB of TED colour byte `colour` (bit 7 ignored).
constexpr Rgb TedColourRgb(uint8_t colour) {
  const int hue = colour & 0x0F;
  if (hue == 0) return Rgb{0, 0, 0};
  const double y = 0.12 + 0.125 * ((colour >> 4) & 0x07);
  const double u = kTedHues[hue].u / 1000.0, v = kTedHues[hue].v / 1000.0;
  using screen_codes_detail::Channel;
  return Rgb{Channel(y + 1.140 * v), Channel(y - 0.395 * u - 0.581 * v), Channel(y + 2.032 * u)};
}

}  // namespace zq::machine
