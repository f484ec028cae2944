// The page header that opens every menu page: its fields, the colour
// tables and the page indicator text.
#include "image_format/page_header.h"

#include <algorithm>
#include <cstring>

namespace zq {
namespace {

namespace ph = page_header;

// Each use is followed by one value byte (1, 2, 6 or 7), so a pair costs two of the 18 bytes the
// field holds.
constexpr uint8_t kIndicatorAttr = 0x01;

}  // namespace

// Puts the page digits between '<' and '>', whose value byte is 2 on the first or last page
// respectively and 1 elsewhere. The longest text is a middle page of five: page 3 of 5 takes 3 + 2
// + 2 + 5 + 2 + 3 = 17 bytes, which leaves one NUL in the field.
std::vector<uint8_t> PageIndicator(unsigned number, unsigned count) {
  std::vector<uint8_t> text = {kIndicatorAttr, static_cast<uint8_t>(number == 1 ? 2 : 1), '<'};
  auto digit = [](unsigned n) { return static_cast<uint8_t>('0' + n); };
  if (count > 5) {
    // Above five pages only the current digit is listed, which holds the text at 9 bytes whatever
    // the count.
    text.insert(text.end(), {kIndicatorAttr, 6, digit(number)});
  } else {
    // On page 1 the list opens with the current digit, which brings its own pairs, so 7 need not
    // be set first.
    if (number > 1) text.insert(text.end(), {kIndicatorAttr, 7});
    for (unsigned n = 1; n <= count; ++n) {
      if (n == number)
        text.insert(text.end(), {kIndicatorAttr, 6, digit(n), kIndicatorAttr, 7});
      else
        text.push_back(digit(n));
    }
  }
  text.insert(text.end(), {kIndicatorAttr, static_cast<uint8_t>(number == count ? 2 : 1), '>'});
  if (text.size() > ph::kIndicatorSize) text.resize(ph::kIndicatorSize);
  return text;
}

void WritePageHeader(const PageHeaderFields& page, MutableBytes out) {
  // The fill supplies the NUL padding of the short name and the indicator, both copied without a
  // terminator, so it has to come first.
  std::fill(out.begin(), out.end(), 0);
  out[ph::kHeaderSize] = static_cast<uint8_t>(ph::kSize);
  out[ph::kVersion] = ph::kVersionValue;
  std::copy(std::begin(ph::kSignatureBytes), std::end(ph::kSignatureBytes), out.begin() + ph::kSignature);
  out[ph::kEntries] = static_cast<uint8_t>(page.entries);
  out[ph::kHasBrowser] = page.hasBrowser ? 1 : 0;
  out[ph::kZqFamily] = page.zqFamily;
  out[ph::kCartType] = page.cartType;
  out[ph::kHasHelpLines] = page.hasHelpLines;
  std::copy(page.menuColours.begin(), page.menuColours.end(), out.begin() + ph::kMenuColours);
  std::copy(page.screenColours.begin(), page.screenColours.end(), out.begin() + ph::kScreenColours);
  const char* shortName = page.shortName ? page.shortName : "";
  std::memcpy(out.data() + ph::kImageType, shortName,
              std::min(std::strlen(shortName), ph::kImageTypeSize - 1));
  std::memcpy(out.data() + ph::kBuilderVersion, ph::kBuilderVersionText, ph::kBuilderVersionSize);
  std::vector<uint8_t> indicator = PageIndicator(page.number, page.pageCount);
  std::copy(indicator.begin(), indicator.end(), out.begin() + ph::kIndicator);
  PutLe16(out, ph::kPageSize, static_cast<uint16_t>(page.size));
  out[ph::kPageCount] = static_cast<uint8_t>(page.pageCount);
  out[ph::kPageNumber] = static_cast<uint8_t>(page.number);
}

}  // namespace zq
