// The page header (67 bytes) that opens every menu page.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/byte_order.h"
#include "image_format/menu_layout.h"

namespace zq {

// What one page header says of its page.
struct PageHeaderFields {
  uint16_t entries = 0;     // entries of the page, the browser record not counted
  uint16_t number = 0;      // from 1
  uint16_t pageCount = 0;   // pages of the menu block
  uint32_t size = 0;        // bytes of the page: the distance to the next header
  bool hasBrowser = false;  // a file-browser record follows the header
  // What every page header of the image repeats.
  uint8_t zqFamily = 0;
  uint8_t cartType = 0;
  uint8_t hasHelpLines = 0;
  const char* shortName = "";  // the cartridge type's short name; 9 characters are kept
  std::array<uint8_t, page_header::kMenuColourCount> menuColours{};
  std::array<uint8_t, page_header::kScreenColourCount> screenColours{};
};

// Writes the 67-byte page header of `page` at `out` (exactly 67 bytes).
void WritePageHeader(const PageHeaderFields& page, MutableBytes out);

// The page indicator text of page `number` of `count` (at most 18 bytes).
std::vector<uint8_t> PageIndicator(unsigned number, unsigned count);

}  // namespace zq
