// Reading the text screen the way the VIC-II shows it: screen memory at the
// VIC bank base ($DD00 bits 1-0, inverted) plus ($D018 >> 4) x $400, 40 x 25
// screen codes, colour RAM per cell, border and background colours. On the
// C128 the VIC reads the RAM bank and the colour bank the machine's row
// gives it (Machine::vicRam, vicColour): the 40-column screen only.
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
  uint16_t vicBank;     // $0000, $4000, $8000 or $C000
  uint16_t screenBase;  // CPU address of the first cell
  uint16_t charBase;    // CPU address of the character data
  Charset charset;      // the decoding (machine/screen_codes.h)
  // The VIC reads the glyphs from the character ROM: in banks 0 and 2 it
  // sees the ROM's upper-case/graphics set at $1000 and its lower/upper set
  // at $1800 of the bank; elsewhere the glyphs are the 2K of RAM at charBase.
  bool charRom;
};
ScreenInfo ScreenLayout(const Machine& m);

// The screen code of each cell (bit 7 = reverse video), row by row.
std::array<uint8_t, kScreenCells> ScreenCodes(const Machine& m);

// The 25 lines of 40 characters each, in ASCII (ScreenCodeToAscii).
std::vector<std::string> ScreenText(const Machine& m);

struct ScreenColours {
  uint8_t border;      // $D020 low nybble
  uint8_t background;  // $D021 low nybble
  std::array<uint8_t, kScreenCells> cells;  // colour RAM, low nybble
};
ScreenColours ScreenColoursOf(const Machine& m);

}  // namespace zq::machine
