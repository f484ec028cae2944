/*
 * Draws a report as a picture and stores it as a PNG file. BankMapWrite drives the work:
 * BankMapDraw fills a picture, BankMapEncodePng turns it into bytes in memory, and the file is
 * written only when both have succeeded. Drawing has two stages: a table first gives each bar
 * pixel the index of the item that owns it, then the bars are painted from that table. Bars and
 * legend both take an item's colour from BankMapItemColour, so they agree. Lack of memory travels
 * as std::bad_alloc through the drawing and as a return code through the encoding.
 */
#include "tools/bank_map.h"

#include <cerrno>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <iterator>
#include <new>

#include "core/file_io.h"
#include "core/verbosity.h"
#include "tools/map_font.h"

namespace zq {
namespace {

struct KindColour {
  ReportItemKind kind;
  Rgb colour;
};
// The kProgram row serves only items whose program number is negative; the others take a colour
// from kProgramColours.
constexpr KindColour kKindColours[] = {
    {ReportItemKind::kLoader, {32, 48, 160}},  {ReportItemKind::kVectors, {128, 32, 160}},
    {ReportItemKind::kMenu, {240, 144, 0}},    {ReportItemKind::kBrowser, {0, 144, 64}},
    {ReportItemKind::kProgram, {200, 40, 40}},
};

// The programs' colours, in turn by the program's number.
constexpr Rgb kProgramColours[] = {
    {210, 40, 40},  {40, 170, 230},  {230, 210, 50}, {140, 80, 30},  {230, 120, 180},
    {120, 110, 240}, {0, 190, 190}, {170, 30, 90},  {150, 150, 40}, {90, 90, 90},
};

// Checks no bounds: the caller keeps x below the width and y below the height. The cast comes
// before the multiplication so that the offset is worked out in size_t, not in 32 bits.
void Put(BankMapPicture& p, uint32_t x, uint32_t y, Rgb c) {
  const size_t at = (static_cast<size_t>(y) * p.width + x) * 3;
  p.rgb[at] = c.r;
  p.rgb[at + 1] = c.g;
  p.rgb[at + 2] = c.b;
}

// Whether any byte from `lo` up to `hi` (bank offsets) may hold data.
bool AnyUsable(const Report& r, const ReportBank& bank, uint64_t lo, uint64_t hi) {
  // A windowEnd of 0 sets no limit beyond the bank's own size.
  const uint64_t end = std::min<uint64_t>(r.windowEnd != 0 ? r.windowEnd : bank.size, bank.size);
  if (lo >= end) return false;
  hi = std::min(hi, end);
  // Only a stretch wholly inside the hole is unusable. With a hole from 100 to 200, the bytes 112
  // to 128 are unusable, but 96 to 112 still count as usable because the first four lie before it.
  if (r.holeEnd > r.holeStart && lo >= r.holeStart && hi <= r.holeEnd) return false;
  return lo < hi;
}

struct PngSink {
  std::vector<uint8_t>* out;
  bool failed;
};

// libpng is C code, which an exception must not pass through, so a failed allocation becomes a
// flag. Later calls then return at once, libpng runs on to its end, and BankMapEncodePng looks at
// the flag afterwards.
void SinkWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (sink->failed) return;
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    sink->failed = true;  // seen when the encoding is done
  }
}

// The sink has nothing to flush, but the function is still needed: given a null pointer, libpng
// would use its own flush, which takes the io pointer for a FILE.
void SinkFlush(png_structp) {}

// The libpng calls; libpng returns here by longjmp on an error, so this
// function holds nothing that needs a destructor.
int EncodeRows(png_structp png, png_infop info, uint32_t width, uint32_t height, png_bytep* rows) {
  // Gives 0 on the direct call and nonzero when an error in one of the calls below jumps back, so
  // it has to come before the first of them.
  if (setjmp(png_jmpbuf(png))) return -1;
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return 0;
}

// Writes `text` in the font's cells from (x, y), cut at the picture's edge;
// characters outside $20-$7E as "?". Nothing without the font.
void DrawText(BankMapPicture& p, const MapFont& font, uint32_t x, uint32_t y, const std::string& text) {
  if (!font.loaded) return;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // The font's table starts at the space, so "A" ($41) is glyph $21.
    const size_t glyph = u >= 0x20 && u <= 0x7E ? u - 0x20 : '?' - 0x20;
    // Bit 7 of a cell row is its leftmost pixel. Clear bits paint nothing, so what lies beneath
    // stays visible.
    for (uint32_t row = 0; row < kBankMapGlyph; ++row)
      for (uint32_t col = 0; col < kBankMapGlyph; ++col)
        if ((font.cells[glyph][row] & (0x80 >> col)) && x + col < p.width && y + row < p.height)
          Put(p, x + col, y + row, kBankMapText);
    x += kBankMapGlyph;
  }
}

}  // namespace

Rgb BankMapItemColour(const ReportItem& item) {
  // The ten colours repeat: program 12 takes the one at index 2.
  if (item.kind == ReportItemKind::kProgram && item.program >= 0)
    return kProgramColours[static_cast<size_t>(item.program) % std::size(kProgramColours)];
  for (const KindColour& row : kKindColours)
    if (row.kind == item.kind) return row.colour;
  return kBankMapFree;
}

std::string BankMapColourText(Rgb c) {
  // Seven characters and the closing zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

Rgb BankMapPicture::At(uint32_t x, uint32_t y) const {
  if (x >= width || y >= height) return kBankMapBackground;
  const size_t at = (static_cast<size_t>(y) * width + x) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

// Vectors and file browser get a line only when the report has such an item; loader and menu are
// listed regardless. The number of lines sets the height of the picture in BankMapDraw.
std::vector<BankMapLegendLine> BankMapLegend(const Report& r) {
  auto colourOf = [](ReportItemKind kind) {
    ReportItem item;
    item.kind = kind;
    return BankMapItemColour(item);
  };
  std::vector<BankMapLegendLine> lines = {{colourOf(ReportItemKind::kLoader), "loader"}};
  bool vectors = false, browser = false;
  for (const ReportItem& item : r.items) {
    vectors = vectors || item.kind == ReportItemKind::kVectors;
    browser = browser || item.kind == ReportItemKind::kBrowser;
  }
  if (vectors) lines.push_back({colourOf(ReportItemKind::kVectors), "Ultimax vectors"});
  lines.push_back({colourOf(ReportItemKind::kMenu), "menu"});
  if (browser) lines.push_back({colourOf(ReportItemKind::kBrowser), "file browser"});
  lines.push_back({kBankMapFree, "free"});
  lines.push_back({kBankMapUnusable, "unusable"});
  for (const ReportItem& item : r.items) {
    if (item.kind != ReportItemKind::kProgram) continue;
    std::string name;
    for (const ReportEntry& e : r.entries)
      if (e.index == item.entry) name = e.name;
    lines.push_back({BankMapItemColour(item), std::to_string(item.entry) + " " + name});
  }
  return lines;
}

void BankMapDraw(const Report& r, BankMapPicture& out) {
  const uint32_t banks = static_cast<uint32_t>(r.banks.size());
  const std::vector<BankMapLegendLine> legend = BankMapLegend(r);
  // BankMapBarTop(banks) already includes the gap after the last bar, which the margin replaces.
  // With 2 banks it is 64, the last bar ends at 60, and the legend starts at 68.
  const uint32_t legendTop = BankMapBarTop(banks) + kBankMapMargin - kBankMapGap;
  BankMapPicture p;
  p.width = BankMapBarLeft() + kBankMapBarWidth + kBankMapMargin;
  p.height = legendTop + static_cast<uint32_t>(legend.size()) * kBankMapLegendLine + kBankMapMargin;
  p.rgb.assign(static_cast<size_t>(p.width) * p.height * 3, 0);
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) Put(p, x, y, kBankMapBackground);
  MapFont font;
  (void)MapFontLoad(MapFontPath(), font);  // without it the map has no text

  // The owner of every pixel of every bar: the first item that stores a
  // byte there (items painted last to first, so the first one stays).
  const uint32_t bankSize = r.bankSize != 0 ? r.bankSize : (r.banks.empty() ? 1 : r.banks.front().size);
  std::vector<int32_t> owner(static_cast<size_t>(banks) * kBankMapBarWidth, -1);
  std::vector<uint32_t> firstPixel(r.items.size(), UINT32_MAX);  // bar pixel index, over all bars
  // The test comes before the decrement, so the unsigned index ends cleanly at 0 and an empty
  // report skips the loop.
  for (size_t i = r.items.size(); i-- > 0;) {
    for (const ImageRun& run : r.items[i].runs) {
      uint64_t from = run.offset;
      const uint64_t to = uint64_t{run.offset} + run.size;
      // A run may cross banks, so each round handles the part up to the end of one bank. What lies
      // beyond the last bank is dropped.
      while (from < to) {
        const uint64_t b = from / bankSize;
        if (b >= banks) break;
        const uint64_t base = b * bankSize;
        const uint64_t stop = std::min(to, base + bankSize);
        // The first and last pixel touched, both included. With banks of 8192 bytes a pixel stands
        // for 16 bytes: 32 bytes from bank offset $10 give x0 = 1 and x1 = 47 / 16 = 2.
        const uint64_t x0 = (from - base) * kBankMapBarWidth / bankSize;
        const uint64_t x1 = (stop - base - 1) * kBankMapBarWidth / bankSize;
        for (uint64_t x = x0; x <= x1 && x < kBankMapBarWidth; ++x)
          owner[static_cast<size_t>(b) * kBankMapBarWidth + x] = static_cast<int32_t>(i);
        // Recorded even if an earlier item takes the pixel later, so that a wholly covered item
        // still has a place to be widened from. The minimum is needed because runs may come in any
        // order.
        firstPixel[i] = std::min<uint32_t>(firstPixel[i], static_cast<uint32_t>(b * kBankMapBarWidth + x0));
        from = stop;
      }
    }
  }
  // Small items take kBankMapMinWidth pixels from their first one on, so
  // that every item shows; they give way only to each other.
  std::vector<uint32_t> shown(r.items.size(), 0);
  for (int32_t who : owner)
    if (who >= 0) ++shown[static_cast<size_t>(who)];
  for (size_t i = 0; i < r.items.size(); ++i) {
    // UINT32_MAX marks an item with no byte in any bank; it has no place on the map.
    if (firstPixel[i] == UINT32_MAX || shown[i] >= kBankMapMinWidth) continue;
    const uint32_t bar = firstPixel[i] / kBankMapBarWidth;
    // Widening stops at the right edge instead of running into the next bank's bar: an item that
    // starts at pixel 511 gets just that one.
    for (uint32_t x = firstPixel[i] % kBankMapBarWidth, n = 0; x < kBankMapBarWidth && n < kBankMapMinWidth; ++x, ++n) {
      int32_t& pixel = owner[static_cast<size_t>(bar) * kBankMapBarWidth + x];
      // The counts in shown date from before any widening, so a large item goes on giving way even
      // after it has lost pixels here.
      if (pixel >= 0 && pixel != static_cast<int32_t>(i) && shown[static_cast<size_t>(pixel)] < kBankMapMinWidth)
        break;
      pixel = static_cast<int32_t>(i);
    }
  }

  for (uint32_t b = 0; b < banks; ++b) {
    const uint32_t top = BankMapBarTop(b);
    for (uint32_t x = 0; x < kBankMapBarWidth; ++x) {
      const int32_t who = owner[static_cast<size_t>(b) * kBankMapBarWidth + x];
      Rgb colour;
      if (who >= 0) {
        colour = BankMapItemColour(r.items[static_cast<size_t>(who)]);
      } else {
        const uint64_t lo = uint64_t{x} * bankSize / kBankMapBarWidth;
        // In a bank smaller than the bar, neighbouring pixels can share a byte and the range would
        // come out empty; lo + 1 keeps one byte in it.
        const uint64_t hi = std::max(uint64_t{x + 1} * bankSize / kBankMapBarWidth, lo + 1);
        colour = AnyUsable(r, r.banks[b], lo, hi) ? kBankMapFree : kBankMapUnusable;
      }
      for (uint32_t y = top; y < top + kBankMapBarHeight; ++y) Put(p, BankMapBarLeft() + x, y, colour);
    }
    // The bank number, right-aligned before the bar.
    const std::string number = std::to_string(r.banks[b].bank);
    // Number 12 is 16 pixels wide and starts at 48 - 4 - 16 = 28.
    const uint32_t width = static_cast<uint32_t>(number.size()) * kBankMapGlyph;
    DrawText(p, font, BankMapBarLeft() - 4 - width, top + (kBankMapBarHeight - kBankMapGlyph) / 2, number);
  }

  // The scale: ticks at every quarter of a bank, the offsets at both ends
  // and in the middle.
  const uint32_t tickTop = kBankMapMargin + kBankMapScaleHeight - 4;
  // The ticks fall on 0, 128, 256 and 384; the last would be 512, one past the bar, and is held at
  // 511.
  for (uint32_t q = 0; q <= 4; ++q) {
    const uint32_t x = BankMapBarLeft() + std::min(q * kBankMapBarWidth / 4, kBankMapBarWidth - 1);
    for (uint32_t y = tickTop; y < tickTop + 3; ++y) Put(p, x, y, kBankMapText);
  }
  char label[16];
  std::snprintf(label, sizeof label, "$%04X", 0u);
  DrawText(p, font, BankMapBarLeft(), kBankMapMargin, label);
  std::snprintf(label, sizeof label, "$%04X", bankSize / 2);
  // 20 is half the width of a label of five characters of 8 pixels, which centres it.
  DrawText(p, font, BankMapBarLeft() + kBankMapBarWidth / 2 - 20, kBankMapMargin, label);
  std::snprintf(label, sizeof label, "$%04X", bankSize);
  // Measured, not assumed: a bank size of $10000 has six characters instead of five.
  const uint32_t labelWidth = static_cast<uint32_t>(std::strlen(label)) * kBankMapGlyph;
  DrawText(p, font, BankMapBarLeft() + kBankMapBarWidth - labelWidth, kBankMapMargin, label);

  // The legend.
  for (size_t i = 0; i < legend.size(); ++i) {
    const uint32_t top = legendTop + static_cast<uint32_t>(i) * kBankMapLegendLine;
    for (uint32_t y = top; y < top + kBankMapGlyph; ++y)
      for (uint32_t x = BankMapBarLeft(); x < BankMapBarLeft() + kBankMapGlyph; ++x) Put(p, x, y, legend[i].colour);
    DrawText(p, font, BankMapBarLeft() + 2 * kBankMapGlyph, top, legend[i].name);
  }
  // The caller's picture is replaced only here, so an exception above leaves it as it was.
  out = std::move(p);
}

int BankMapEncodePng(const BankMapPicture& picture, std::vector<uint8_t>& out) {
  std::vector<uint8_t> bytes;
  std::vector<png_bytep> rows;
  try {
    rows.resize(picture.height);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  // The rows point into the picture's own pixels, which must hold width * height * 3 bytes. The
  // const is cast away because libpng's row type has none.
  for (uint32_t y = 0; y < picture.height; ++y)
    rows[y] = const_cast<png_bytep>(picture.rgb.data() + static_cast<size_t>(y) * picture.width * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return -2;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return -2;
  }
  PngSink sink{&bytes, false};
  png_set_write_fn(png, &sink, SinkWrite, SinkFlush);
  // An error jumps back into EncodeRows, not past this function, so the vectors here are still
  // destroyed normally. The sink must live until this call returns.
  const int rc = EncodeRows(png, info, picture.width, picture.height, rows.data());
  png_destroy_write_struct(&png, &info);
  if (rc != 0) return -1;
  if (sink.failed) return -2;
  out = std::move(bytes);
  return 0;
}

int BankMapWrite(const Report& report, const std::string& path) {
  std::vector<uint8_t> png;
  int rc;
  try {
    BankMapPicture picture;
    BankMapDraw(report, picture);
    rc = BankMapEncodePng(picture, png);
  } catch (const std::bad_alloc&) {
    rc = -2;
  }
  if (rc != 0) {
    Err(0, "error writing bank map: %s\n", path.c_str());
    return -1;
  }
  if (WriteWholeFile(path, png) != 0) {
    // Saved first, because printing the message may change errno.
    const int reason = errno;
    Err(0, "error writing bank map: %s\n", path.c_str());
    ErrSystemReason(path, "write", reason);
    return -2;
  }
  return 0;
}

}  // namespace zq
