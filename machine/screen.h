// Reading the text screen the way the video chip shows it, 40 x 25 screen
// codes with a colour per cell, the border and the background:
// - the C64's VIC-II: screen memory at the VIC bank base ($DD00 bits 1-0,
//   inverted) plus ($D018 >> 4) x $400, colour RAM per cell; on the C128
//   the VIC reads the RAM bank and the colour bank the machine's row gives
//   it (Machine::vicRam, vicColour): the 40-column screen only;
// - the 264's TED: the video matrix at $FF14 bits 7-3: the attributes at
//   its base, the screen codes $400 above; the character base at $FF13
//   bits 7-2, from ROM while $FF12 bit 2 is set ($D400 gives the
//   lower/upper set). The screen codes' bit 7 is reverse video as long as
//   $FF07 bit 7 is clear (which the reader takes it to be).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/screen_codes.h"

namespace zq::machine {

inline constexpr int kScreenColumns = 40;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCells = kScreenColumns * kScreenRows;

struct ScreenInfo {
  uint16_t vicBank;     // the C64: $0000, $4000, $8000 or $C000 (the 264: 0)
  uint16_t screenBase;  // CPU address of the first cell
  uint16_t colourBase;  // the 264: CPU address of the first cell's attribute (the C64: colour RAM, $D800)
  uint16_t charBase;    // CPU address of the character data
  Charset charset;      // the decoding (machine/screen_codes.h)
  // The glyphs come from the character ROM: on the C64 the VIC sees the
  // ROM's upper-case/graphics set at $1000 and its lower/upper set at $1800
  // of banks 0 and 2; the TED reads the ROM while $FF12 bit 2 is set.
  // Otherwise the glyphs are the 2K (the 264: 1K) of RAM at charBase.
  bool charRom;
};
ScreenInfo ScreenLayout(const Machine& m);
// The byte of RAM the video chip reads at `address` (the C128's VIC bank,
// the 264's RAM repeating when smaller than 64K). Pure.
uint8_t ScreenRam(const Machine& m, uint16_t address);

// The screen code of each cell (bit 7 = reverse video), row by row.
std::array<uint8_t, kScreenCells> ScreenCodes(const Machine& m);

// The 25 lines of 40 characters each, in ASCII (ScreenCodeToAscii).
std::vector<std::string> ScreenText(const Machine& m);

struct ScreenColours {
  // The C64: colour numbers 0-15 ($D020, $D021, colour RAM). The 264: TED
  // colour bytes, luminance in bits 6-4 and hue in bits 3-0 ($FF19, $FF15
  // without their unused bit 7; the attribute bytes as they are, bit 7 the
  // flash bit).
  uint8_t border;
  uint8_t background;
  std::array<uint8_t, kScreenCells> cells;
};
ScreenColours ScreenColoursOf(const Machine& m);

// The RGB of a colour as ScreenColoursOf gives it for `model`.
Rgb ScreenRgb(Model model, uint8_t colour);

}  // namespace zq::machine
