// The page header that opens every menu page: its fields, the colour
// tables and the page indicator text.
#include "image/page_header.h"

#include <algorithm>
#include <cstring>

#include "image/cart_types.h"
#include "image/menu_layout.h"
#include "menu/palette.h"

namespace zq {
namespace {

namespace ph = page_header;

// Each attribute in the indicator is two bytes, this marker and then a value. The value applies to
// the characters after it until the next marker.
constexpr uint8_t kIndicatorAttr = 0x01;

// The menu colour table in its stored order: colour variables, then the
// seven fixed entries.
struct MenuColour {
  // False means `id` is only a filler that is never looked up, and `fixed` is stored instead.
  bool variable;
  ColourId id;
  uint8_t fixed;
};
// Entry i lands at kMenuColours + i in the header, so the order here is the stored layout; moving
// a row moves the byte.
constexpr MenuColour kMenuColours[ph::kMenuColourCount] = {
    {true, kColKeyA, 0}, {true, kColKeyP, 0},  {true, kColStat, 0},   {true, kColEntry, 0}, {true, kColHelp, 0},
    {true, kColPageA, 0}, {true, kColPageP, 0}, {false, kColKeyA, 15}, {false, kColKeyA, 14}, {false, kColKeyA, 4},
    {false, kColKeyA, 5}, {false, kColKeyA, 13}, {false, kColKeyA, 15}, {false, kColKeyA, 14}};
constexpr ColourId kScreenColours[ph::kScreenColourCount] = {kColBorder, kColBack, kColBack1, kColBack2,
                                                              kColBack3};

}  // namespace

// With up to five pages every number is shown and the current one gets attribute 6, the rest 7.
// Page 2 of 3 gives 1 1 '<' 1 7 '1' 1 6 '2' 1 7 '3' 1 1 '>', which is 15 bytes.
std::vector<uint8_t> PageIndicator(unsigned number, unsigned count) {
  // The arrow's value is 2 on the first page, where no page precedes; the closing '>' does the
  // same on the last page.
  std::vector<uint8_t> text = {kIndicatorAttr, static_cast<uint8_t>(number == 1 ? 2 : 1), '<'};
  auto digit = [](unsigned n) { return static_cast<uint8_t>('0' + n); };
  // Only the current number appears here, so the text stays at nine bytes however many pages there
  // are.
  if (count > 5) {
    text.insert(text.end(), {kIndicatorAttr, 6, digit(number)});
  } else {
    // Page 1 skips this because its first digit is the current one and brings its own attribute.
    if (number > 1) text.insert(text.end(), {kIndicatorAttr, 7});
    for (unsigned n = 1; n <= count; ++n) {
      if (n == number)
        text.insert(text.end(), {kIndicatorAttr, 6, digit(n), kIndicatorAttr, 7});
      else
        text.push_back(digit(n));
    }
  }
  text.insert(text.end(), {kIndicatorAttr, static_cast<uint8_t>(number == count ? 2 : 1), '>'});
  // WritePageHeader copies the whole vector unchecked, so this bound keeps it inside its field.
  if (text.size() > ph::kIndicatorSize) text.resize(ph::kIndicatorSize);
  return text;
}

void WritePageHeader(const FPropList& list, const PageHeaderFields& page, MutableBytes out) {
  // The fill must come first: the image type and the indicator write only the bytes they use and
  // rely on zeros behind them.
  std::fill(out.begin(), out.end(), 0);
  out[ph::kHeaderSize] = static_cast<uint8_t>(ph::kSize);
  out[ph::kVersion] = ph::kVersionValue;
  std::copy(std::begin(ph::kSignatureBytes), std::end(ph::kSignatureBytes), out.begin() + ph::kSignature);
  out[ph::kEntries] = static_cast<uint8_t>(page.entries);
  out[ph::kHasBrowser] = page.hasBrowser ? 1 : 0;
  out[ph::kZqFamily] = static_cast<uint8_t>(list.cprop ? list.cprop->zqFamily : 0);
  out[ph::kCartType] = static_cast<uint8_t>(list.cartType);
  out[ph::kHasHelpLines] = static_cast<uint8_t>(list.hasHelpLines);
  for (size_t i = 0; i < ph::kMenuColourCount; ++i)
    out[ph::kMenuColours + i] =
        kMenuColours[i].variable ? static_cast<uint8_t>(Colour(kMenuColours[i].id)) : kMenuColours[i].fixed;
  for (size_t i = 0; i < ph::kScreenColourCount; ++i)
    out[ph::kScreenColours + i] = static_cast<uint8_t>(Colour(kScreenColours[i]));
  const char* shortName = CartTypeShortName(list.cartType);
  // Copying at most kImageTypeSize - 1 bytes leaves the last one 0, so even a cut name stays
  // terminated.
  std::memcpy(out.data() + ph::kImageType, shortName, std::min(std::strlen(shortName), ph::kImageTypeSize - 1));
  std::memcpy(out.data() + ph::kBuilderVersion, ph::kBuilderVersionText, ph::kBuilderVersionSize);
  std::vector<uint8_t> indicator = PageIndicator(page.number, page.pageCount);
  std::copy(indicator.begin(), indicator.end(), out.begin() + ph::kIndicator);
  PutLe16(out, ph::kPageSize, static_cast<uint16_t>(page.size));
  out[ph::kPageCount] = static_cast<uint8_t>(page.pageCount);
  out[ph::kPageNumber] = static_cast<uint8_t>(page.number);
}

}  // namespace zq
