// What the video chip (the C64's VIC-II, the 264's TED) shows of a text
// screen, taken from the machine, and its three renderings: an RGB picture
// with the border, UTF-8 text, and text with 24-bit colour escape codes
// for a terminal.
//
// The picture is 384 x 272 pixels: the 320 x 200 of the 40 x 25 cells with
// a border of 32 pixels left and right and 36 above and below, about what
// a PAL monitor shows of the border. Every screen is drawn in the standard
// character mode (multicolour, extended background colour and bitmap modes
// are not shown as such, nor the 264's flashing); border, background and
// cell colours in the computer's palette of machine/screen_codes.h. The
// 264's character ROM is drawn with the same glyphs as the C64's (the
// preview's set, or the --chargen image).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/screen.h"
#include "preview/charset.h"

namespace zq::preview {

struct ScreenShot {
  machine::Model model = machine::Model::kC64;           // whose palette the colours are
  std::array<uint8_t, machine::kScreenCells> codes{};    // screen codes, row by row
  std::array<uint8_t, machine::kScreenCells> colours{};  // as machine::ScreenColoursOf gives them
  uint8_t border = 0;
  uint8_t background = 0;
  machine::Charset charset = machine::Charset::kUpperGraphics;
  // The glyphs come from the character ROM (the preview's set, `charset`
  // half); otherwise from `ramGlyphs`, the 2K at the VIC's character base
  // (the TED's 1K, with the inverted glyphs of codes $80-$FF after it).
  bool charRom = true;
  std::array<uint8_t, kCharsetBytes> ramGlyphs{};
};

// The screen as the VIC sees it now (machine/screen.h: ScreenLayout).
ScreenShot ScreenShotOf(const machine::Machine& m);

inline constexpr int kBorderLeft = 32;
inline constexpr int kBorderTop = 36;
inline constexpr int kTextWidth = machine::kScreenColumns * 8;
inline constexpr int kTextHeight = machine::kScreenRows * 8;
inline constexpr int kImageWidth = kBorderLeft + kTextWidth + kBorderLeft;
inline constexpr int kImageHeight = kBorderTop + kTextHeight + kBorderTop;
static_assert(kImageWidth == 384 && kImageHeight == 272);

// 8-bit RGB, rows from the top, 3 bytes a pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// The picture of the screen with the glyphs of `chargen` for the
// character ROM. Never fails.
RgbImage RenderScreen(const ScreenShot& shot, const Chargen& chargen);

// The 25 lines of 40 characters in UTF-8 (ScreenCodeToUnicode; reverse
// video is not shown), trailing blanks cut.
std::vector<std::string> ScreenTextLines(const ScreenShot& shot);

// The same 25 lines with every cell coloured: a 24-bit foreground (the
// cell's colour) and background ($D021) escape code before each change,
// the two swapped for reverse video, and a reset at the end of the line.
// Trailing blanks are kept, as they show the background.
std::vector<std::string> ScreenAnsiLines(const ScreenShot& shot);

// Appends the UTF-8 form of `ch` to `out`. Never fails.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace zq::preview
