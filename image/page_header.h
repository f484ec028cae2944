// The page header (67 bytes) that opens every menu page.
#pragma once

#include <cstdint>
#include <vector>

#include "core/byte_order.h"
#include "core/fprop.h"

namespace zq {

// What one page header says of its page.
struct PageHeaderFields {
  uint16_t entries = 0;     // entries of the page, the browser record not counted
  uint16_t number = 0;      // from 1
  uint16_t pageCount = 0;   // pages of the menu block
  uint32_t size = 0;        // bytes of the page: the distance to the next header
  bool hasBrowser = false;  // a file-browser record follows the header
};

// Writes the 67-byte page header of `page` at `out` (exactly 67 bytes),
// with the build's cartridge type, colours and help-line flag.
void WritePageHeader(const FPropList& list, const PageHeaderFields& page, MutableBytes out);

// The page indicator text of page `number` of `count` (at most 18 bytes).
std::vector<uint8_t> PageIndicator(unsigned number, unsigned count);

}  // namespace zq
