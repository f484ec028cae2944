// Reading the text screen the way the VIC-II shows it: screen memory at the
// VIC bank base ($DD00 bits 1-0, inverted) plus ($D018 >> 4) x $400, 40 x 25
// screen codes, colour RAM per cell, border and background colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace zq::machine {

inline constexpr int kScreenColumns = 40;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCells = kScreenColumns * kScreenRows;

// The character set $D018 selects: the odd 2K ($0800 bit of the character
// base: $1800 in banks 0 and 2, the ROM's lower/upper set) gives the
// lower/upper decoding, the even 2K the upper-case/graphics one. A RAM
// character set is decoded by the same rule.
enum class Charset : uint8_t { kUpperGraphics, kLowerUpper };

struct ScreenInfo {
  uint16_t vicBank;     // $0000, $4000, $8000 or $C000
  uint16_t screenBase;  // CPU address of the first cell
  uint16_t charBase;    // CPU address of the character data
  Charset charset;
};
ScreenInfo ScreenLayout(const Machine& m);

// The screen code of each cell (bit 7 = reverse video), row by row.
std::array<uint8_t, kScreenCells> ScreenCodes(const Machine& m);

// ASCII for a screen code in a character set (bit 7 ignored): letters,
// digits and punctuation as they look; the pound sign, up arrow and left
// arrow as '\\', '^' and '_'; graphics glyphs as '~'.
char ScreenCodeToAscii(uint8_t code, Charset charset);

// The 25 lines of 40 characters each.
std::vector<std::string> ScreenText(const Machine& m);

struct ScreenColours {
  uint8_t border;      // $D020 low nybble
  uint8_t background;  // $D021 low nybble
  std::array<uint8_t, kScreenCells> cells;  // colour RAM, low nybble
};
ScreenColours ScreenColoursOf(const Machine& m);

}  // namespace zq::machine
