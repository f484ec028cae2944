// The bank map of a report: a picture with one bar per bank, coloured by
// what fills each stretch of it (loader, EasyFlash vectors, menu block, file
// browser, each program in a colour of its own), free space and the bytes
// the builder may not use (the hole and the tail of a bank) in colours of
// their own. Written as a PNG file with libpng.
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

// The picture: bar n (bank n) covers the rows from kBankMapMargin +
// n * (kBankMapBarHeight + kBankMapGap), kBankMapBarHeight rows high; its
// pixel x (from kBankMapMargin on, kBankMapBarWidth of them) shows the
// bank's bytes from x * bankSize / kBankMapBarWidth up to the next pixel's:
// the colour of the first item (in the report's order) stored in any of
// them, else free, else unusable when none of them may be used.
inline constexpr uint32_t kBankMapBarWidth = 512;
inline constexpr uint32_t kBankMapBarHeight = 16;
inline constexpr uint32_t kBankMapGap = 4;
inline constexpr uint32_t kBankMapMargin = 8;

inline constexpr Rgb kBankMapBackground = {255, 255, 255};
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

// Draws the map of `report`. A report without banks gives a picture of the
// margins alone. Never fails (no memory: std::bad_alloc).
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
