// The preview's renderings of screens set up directly in the machine's
// memory: the PNG picture against the one worked out from screen memory,
// colour RAM and character set, and the text and ANSI lines.
#include "preview/screen_shot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "preview/charset.h"
#include "preview/png_file.h"
#include "preview_fixtures.h"
#include "machine/test_roms.h"

namespace zq::preview {
namespace {

using machine::Machine;

std::unique_ptr<Machine> Bare() {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine();
  return m;
}

// Selects the VIC bank (0-3) and $D018, and sets the border and background.
void Layout(Machine& m, int bank, uint8_t d018, uint8_t border, uint8_t background) {
  m.Write(0xDD02, 0x03);
  m.Write(0xDD00, static_cast<uint8_t>(3 - bank));
  m.Write(0xD018, d018);
  m.Write(0xD020, border);
  m.Write(0xD021, background);
}

// Every screen code, at `screen`, and every colour, in two orders of their
// own; the colour RAM writes set the upper nybble too, which it does not
// keep.
void FillScreen(Machine& m, uint16_t screen) {
  for (int cell = 0; cell < machine::kScreenCells; ++cell) {
    m.ram[static_cast<uint16_t>(screen + cell)] = static_cast<uint8_t>(cell * 7 + cell / 40);
    m.Write(static_cast<uint16_t>(0xD800 + cell), static_cast<uint8_t>(0xA0 | (cell * 5 + cell / 40) % 16));
  }
}

TEST(PreviewPicture, PngMatchesTheScreenPixelForPixel) {
  struct Case {
    const char* what;
    int bank;
    uint8_t d018;
    uint16_t screen;     // CPU address of the screen
    uint16_t ramGlyphs;  // CPU address of a RAM character set, 0 = ROM
  };
  const Case cases[] = {
      {"upper-case/graphics ROM set, bank 0", 0, 0x14, 0x0400, 0},
      {"lower/upper ROM set, bank 0", 0, 0x16, 0x0400, 0},
      {"lower/upper ROM set, bank 2, screen at $8C00", 2, 0x36, 0x8C00, 0},
      {"RAM set at $2000 in bank 0", 0, 0x18, 0x0400, 0x2000},
      {"RAM set at $5000: bank 1 has no character ROM", 1, 0x14, 0x4400, 0x5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = Bare();
    Layout(*m, c.bank, c.d018, 6, 11);
    FillScreen(*m, c.screen);
    if (c.ramGlyphs) {
      for (int i = 0; i < 0x800; ++i) m->ram[c.ramGlyphs + i] = static_cast<uint8_t>(i * 37 + (i >> 8));
    }
    std::vector<uint8_t> png;
    ASSERT_EQ(PngEncode(RenderScreen(ScreenShotOf(*m), kFontChargen), png), 0);
    zqtest::Picture decoded;
    ASSERT_TRUE(zqtest::DecodePng(png, decoded));
    EXPECT_EQ(zqtest::FirstDifference(decoded, zqtest::ExpectedPicture(*m, kFontChargen)), "");
  }
}

TEST(PreviewPicture, AnotherCharacterRomGivesItsGlyphs) {
  auto m = Bare();
  Layout(*m, 0, 0x16, 0, 1);
  FillScreen(*m, 0x0400);
  Chargen other;
  for (size_t i = 0; i < other.size(); ++i) other[i] = static_cast<uint8_t>(i ^ (i >> 3));
  zqtest::Picture drawn{kImageWidth, kImageHeight, RenderScreen(ScreenShotOf(*m), other).rgb};
  EXPECT_EQ(zqtest::FirstDifference(drawn, zqtest::ExpectedPicture(*m, other)), "");
}

// The screen of the text tests: lower/upper set, white on blue.
std::unique_ptr<Machine> TextScreen() {
  auto m = Bare();
  Layout(*m, 0, 0x16, 14, 6);
  for (int cell = 0; cell < machine::kScreenCells; ++cell) {
    m->ram[0x0400 + cell] = 0x20;
    m->Write(static_cast<uint16_t>(0xD800 + cell), 1);
  }
  // Row 0: "Menu" with a yellow "M"; row 2: graphics; row 24: a reversed
  // " F7 " in cyan, then the shifted space.
  const uint8_t row0[] = {0x4D, 0x05, 0x0E, 0x15};
  const uint8_t row2[] = {0x40, 0x5B, 0x5E, 0x5F, 0x7A, 0x1C, 0x1E, 0x1F, 0x66, 0x69};
  const uint8_t row24[] = {0xA0, 0xC6, 0xB7, 0xA0, 0x60};
  for (size_t i = 0; i < sizeof row0; ++i) m->ram[0x0400 + i] = row0[i];
  for (size_t i = 0; i < sizeof row2; ++i) m->ram[0x0400 + 80 + i] = row2[i];
  for (size_t i = 0; i < sizeof row24; ++i) {
    m->ram[0x0400 + 960 + i] = row24[i];
    m->Write(static_cast<uint16_t>(0xD800 + 960 + i), 3);
  }
  m->Write(0xD800, 7);
  return m;
}

TEST(PreviewText, TheRowsInUtf8) {
  auto m = TextScreen();
  std::vector<std::string> want(25);
  want[0] = "Menu";
  want[2] = "\u2500\u253C\U0001FB96\U0001FB98\u2713\u00A3\u2191\u2190\u2592\U0001FB99";
  want[24] = " F7 \u00A0";
  EXPECT_EQ(ScreenTextLines(ScreenShotOf(*m)), want);

  // The same cells in the upper-case/graphics set.
  m->Write(0xD018, 0x14);
  want[0] = "\u2572ENU";
  want[2] = "\u2500\u253C\u03C0\u25E5\U0001FB7F\u00A3\u2191\u2190\u2592\u25E4";
  want[24] = " \U0001FB7A7 \u00A0";
  EXPECT_EQ(ScreenTextLines(ScreenShotOf(*m)), want);
}

TEST(PreviewText, AnsiColoursEveryCell) {
  auto m = TextScreen();
  const std::vector<std::string> lines = ScreenAnsiLines(ScreenShotOf(*m));
  ASSERT_EQ(lines.size(), 25u);
  const std::string white = "\x1b[38;2;255;255;255m", yellow = "\x1b[38;2;184;199;111m";
  const std::string onBlue = "\x1b[48;2;53;40;121m";
  // Yellow "M", then white; 36 blanks keep the background.
  EXPECT_EQ(lines[0], yellow + onBlue + "M" + white + "enu" + std::string(36, ' ') + "\x1b[0m");
  EXPECT_EQ(lines[1], white + onBlue + std::string(40, ' ') + "\x1b[0m");
  // Reverse video swaps the colours: blue on cyan for the reversed cells,
  // cyan on blue for the shifted space, then white on blue again.
  const std::string blue = "\x1b[38;2;53;40;121m", onCyan = "\x1b[48;2;112;164;178m";
  const std::string cyan = "\x1b[38;2;112;164;178m";
  EXPECT_EQ(lines[24], blue + onCyan + " F7 " + cyan + onBlue + "\u00A0" + white + std::string(35, ' ') + "\x1b[0m");
}

TEST(PreviewText, Utf8OfEachLength) {
  struct Case {
    char32_t ch;
    const char* utf8;
  };
  const Case cases[] = {
      {U'A', "A"}, {U'\u00A3', "\xC2\xA3"}, {U'\u03C0', "\xCF\x80"}, {U'\u2500', "\xE2\x94\x80"},
      {U'\U0001FB96', "\xF0\x9F\xAE\x96"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendUtf8(out, c.ch);
    EXPECT_EQ(out, c.utf8) << static_cast<uint32_t>(c.ch);
  }
}

}  // namespace
}  // namespace zq::preview
