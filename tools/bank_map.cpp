#include "tools/bank_map.h"

#include <cerrno>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <iterator>
#include <new>

#include "core/file_io.h"
#include "core/verbosity.h"

namespace zq {
namespace {

struct KindColour {
  ReportItemKind kind;
  Rgb colour;
};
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

void Put(BankMapPicture& p, uint32_t x, uint32_t y, Rgb c) {
  const size_t at = (static_cast<size_t>(y) * p.width + x) * 3;
  p.rgb[at] = c.r;
  p.rgb[at + 1] = c.g;
  p.rgb[at + 2] = c.b;
}

// Whether any byte from `lo` up to `hi` (bank offsets) may hold data.
bool AnyUsable(const Report& r, const ReportBank& bank, uint64_t lo, uint64_t hi) {
  const uint64_t end = std::min<uint64_t>(r.windowEnd != 0 ? r.windowEnd : bank.size, bank.size);
  if (lo >= end) return false;
  hi = std::min(hi, end);
  if (r.holeEnd > r.holeStart && lo >= r.holeStart && hi <= r.holeEnd) return false;
  return lo < hi;
}

struct PngSink {
  std::vector<uint8_t>* out;
  bool failed;
};

void SinkWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (sink->failed) return;
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    sink->failed = true;  // seen when the encoding is done
  }
}

void SinkFlush(png_structp) {}

// The libpng calls; libpng returns here by longjmp on an error, so this
// function holds nothing that needs a destructor.
int EncodeRows(png_structp png, png_infop info, uint32_t width, uint32_t height, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return -1;
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return 0;
}

}  // namespace

Rgb BankMapItemColour(const ReportItem& item) {
  if (item.kind == ReportItemKind::kProgram && item.program >= 0)
    return kProgramColours[static_cast<size_t>(item.program) % std::size(kProgramColours)];
  for (const KindColour& row : kKindColours)
    if (row.kind == item.kind) return row.colour;
  return kBankMapFree;
}

std::string BankMapColourText(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

Rgb BankMapPicture::At(uint32_t x, uint32_t y) const {
  if (x >= width || y >= height) return kBankMapBackground;
  const size_t at = (static_cast<size_t>(y) * width + x) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

void BankMapDraw(const Report& r, BankMapPicture& out) {
  const uint32_t banks = static_cast<uint32_t>(r.banks.size());
  BankMapPicture p;
  p.width = kBankMapBarWidth + 2 * kBankMapMargin;
  p.height = 2 * kBankMapMargin + (banks == 0 ? 0 : banks * kBankMapBarHeight + (banks - 1) * kBankMapGap);
  p.rgb.assign(static_cast<size_t>(p.width) * p.height * 3, 0);
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) Put(p, x, y, kBankMapBackground);

  // The owner of every pixel of every bar: the first item that stores a
  // byte there (items painted last to first, so the first one stays).
  const uint32_t bankSize = r.bankSize != 0 ? r.bankSize : (r.banks.empty() ? 1 : r.banks.front().size);
  std::vector<int32_t> owner(static_cast<size_t>(banks) * kBankMapBarWidth, -1);
  for (size_t i = r.items.size(); i-- > 0;) {
    for (const ImageRun& run : r.items[i].runs) {
      uint64_t from = run.offset;
      const uint64_t to = uint64_t{run.offset} + run.size;
      while (from < to) {
        const uint64_t b = from / bankSize;
        if (b >= banks) break;
        const uint64_t base = b * bankSize;
        const uint64_t stop = std::min(to, base + bankSize);
        const uint64_t x0 = (from - base) * kBankMapBarWidth / bankSize;
        const uint64_t x1 = (stop - base - 1) * kBankMapBarWidth / bankSize;
        for (uint64_t x = x0; x <= x1 && x < kBankMapBarWidth; ++x)
          owner[static_cast<size_t>(b) * kBankMapBarWidth + x] = static_cast<int32_t>(i);
        from = stop;
      }
    }
  }

  for (uint32_t b = 0; b < banks; ++b) {
    const uint32_t top = kBankMapMargin + b * (kBankMapBarHeight + kBankMapGap);
    for (uint32_t x = 0; x < kBankMapBarWidth; ++x) {
      const int32_t who = owner[static_cast<size_t>(b) * kBankMapBarWidth + x];
      Rgb colour;
      if (who >= 0) {
        colour = BankMapItemColour(r.items[static_cast<size_t>(who)]);
      } else {
        const uint64_t lo = uint64_t{x} * bankSize / kBankMapBarWidth;
        const uint64_t hi = std::max(uint64_t{x + 1} * bankSize / kBankMapBarWidth, lo + 1);
        colour = AnyUsable(r, r.banks[b], lo, hi) ? kBankMapFree : kBankMapUnusable;
      }
      for (uint32_t y = top; y < top + kBankMapBarHeight; ++y) Put(p, kBankMapMargin + x, y, colour);
    }
  }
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
    const int reason = errno;
    Err(0, "error writing bank map: %s\n", path.c_str());
    ErrSystemReason(path, "write", reason);
    return -2;
  }
  return 0;
}

}  // namespace zq
