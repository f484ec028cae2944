// The bank map of a report: a picture with one bar per bank, coloured by
// what fills each stretch of it (loader, EasyFlash vectors, menu block, file
// browser, each program in a colour of its own), free space and the bytes
// the builder may not use (the hole and the tail of a bank) in colours of
// their own; each bar with its bank number, a byte scale above the bars and
// a legend below them that names every colour (the text drawn with
// FreeType from the C-64 font of fonts-sixtyfour, the font of the preview's
// characters). Written as a PNG file with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/report.h"

namespace zq {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The picture: bar n (bank n) covers the rows from BankMapBarTop(n),
// kBankMapBarHeight rows high; its pixel x (from BankMapBarLeft() on,
// kBankMapBarWidth of them) shows the bank's bytes from x * bankSize /
// kBankMapBarWidth up to the next pixel's: the colour of the first item (in
// the report's order) stored in any of them, else free, else unusable when
// none of them may be used. An item that would show fewer than
// kBankMapMinWidth pixels takes that many from its first one on, over free
// space and larger items. Left of each bar its bank number; above the first
// one the scale ($0000, the middle, the bank size) with ticks at every
// quarter; below the last one the legend, a line of kBankMapLegendLine rows
// per colour: a square of it and its name ("loader", ..., "free",
// "unusable", and "N name" for each program entry N).
inline constexpr uint32_t kBankMapBarWidth = 512;
inline constexpr uint32_t kBankMapBarHeight = 16;
inline constexpr uint32_t kBankMapGap = 4;
inline constexpr uint32_t kBankMapMargin = 8;
inline constexpr uint32_t kBankMapLabelWidth = 40;   // the bank numbers, left of the bars
inline constexpr uint32_t kBankMapScaleHeight = 16;  // the scale, above the bars
inline constexpr uint32_t kBankMapLegendLine = 12;
inline constexpr uint32_t kBankMapMinWidth = 3;
inline constexpr uint32_t kBankMapGlyph = 8;  // the font's cell

constexpr uint32_t BankMapBarLeft() { return kBankMapMargin + kBankMapLabelWidth; }
constexpr uint32_t BankMapBarTop(uint32_t bank) {
  return kBankMapMargin + kBankMapScaleHeight + bank * (kBankMapBarHeight + kBankMapGap);
}

inline constexpr Rgb kBankMapBackground = {255, 255, 255};
inline constexpr Rgb kBankMapText = {0, 0, 0};
inline constexpr Rgb kBankMapFree = {216, 216, 216};
inline constexpr Rgb kBankMapUnusable = {64, 64, 64};

// The colour of an item: one per kind; the programs take the colours of a
// list in turn, by their number (so neighbours always differ).
Rgb BankMapItemColour(const ReportItem& item);
// "#RRGGBB".
std::string BankMapColourText(Rgb colour);

// Pixels, three bytes (red, green, blue) each, row after row.
struct BankMapPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;
  Rgb At(uint32_t x, uint32_t y) const;  // background outside the picture
};

// The legend's lines: each colour of the map and its name, in the order
// drawn (the kinds, then every program entry).
struct BankMapLegendLine {
  Rgb colour;
  std::string name;
};
std::vector<BankMapLegendLine> BankMapLegend(const Report& report);

// Draws the map of `report`. A report without banks gives a picture of the
// margins, the scale and the legend of the kinds. Never fails (no memory:
// std::bad_alloc). Without the font (or FreeType) the text is left out.
void BankMapDraw(const Report& report, BankMapPicture& out);

// Encodes a picture as PNG bytes. 0; -1 libpng refused it (reported on the
// error stream by libpng); -2 no memory.
[[nodiscard]] int BankMapEncodePng(const BankMapPicture& picture, std::vector<uint8_t>& out);

// Draws, encodes and writes the bank map of `report` to `path` (through a
// temporary file that replaces it only when complete). 0; -1 it could not
// be encoded; -2 the file could not be written. Failures are reported on
// the error stream ("error writing bank map: %s").
[[nodiscard]] int BankMapWrite(const Report& report, const std::string& path);

}  // namespace zq
