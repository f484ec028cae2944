// The menu block: the menu entries split into pages, the entry record of
// every entry with its ConfREG value, automatic hotkeys, PETSCII names, and
// the image-item listing lines.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/byte_order.h"
#include "core/fprop.h"
#include "image_format/bank_buffer.h"
#include "image_format/entry_record.h"
#include "image_format/page_header.h"

namespace zq {

// One menu page.
struct MenuPage {
  MenuPage* next = nullptr;
  FPropNode* first = nullptr;  // first node of the page
  uint32_t nodes = 0;          // nodes of the page, from `first` on
  uint16_t number = 0;         // from 1
  uint32_t offset = 0;         // from the start of the menu block
  uint16_t entries = 0;        // nodes with a menu-description row
  uint16_t progs = 0;          // of those, the ones with a load mode
  uint32_t size = 0;           // bytes of the page
  uint32_t progSize = 0;       // sum of the entries' effectiveSize
};

// The menu block of one build.
struct MenuBlockInfo {
  MenuPage* pages = nullptr;
  std::vector<std::unique_ptr<MenuPage>> pageStore;  // owns the pages
  std::vector<uint8_t> data;                         // the menu block bytes
  uint16_t entryCount = 0;
  uint16_t pageCount = 0;
  uint16_t progCount = 0;
  uint32_t size = 0;        // bytes of the menu block
  uint32_t imageEnd = 0;    // physical image offset behind the last program
  uint32_t logicalEnd = 0;  // the same as a logical offset (usable bytes)
  uint32_t progSize = 0;
};

// The file browser the menu carries (list.browserNode2 for browser mode 2,
// else list.browserNode) and, in `length`, its size in the image: 0 when the
// mode is 0 or the browser has no content. Null when there is no node.
FPropNode* MenuBrowser(const FPropList& list, uint32_t& length);

// Splits the list's entries into pages of list.entriesPerPage nodes and
// sizes every record; a list without entries gives one empty page, so that
// the loader always finds a page header. Fills everything in `info` but
// `data`, `imageEnd` and `logicalEnd`.
// 0, or -8 after "error calculating menu entry size! " (an entry without a
// name, or whose record would pass 255 bytes).
[[nodiscard]] int MenuPagesNew(FPropList& list, MenuBlockInfo& info);

// Sets the node's name (its own, else the first column of its row; the
// empty name for the file browser) and textSize, the record size: 22 + the
// name + the help lines that count. 0, or -8 when a node with a row has no
// name at all or the size would pass 255.
[[nodiscard]] int MenuEntrySize(FPropNode& node);

// Writes the node's entry record (node.textSize bytes at `record`) with the
// position `pos`, which it then advances by the node's effectiveSize; sets
// the node's bank, bankOffset, imageOffset and confReg, and applies the
// cartridge type's ConfREG rules (which may change cartMode and loadMode).
// 0, or -8 when the rules refuse the entry, its program does not fit the
// 16-bit size field, or `record` is too short (each reported).
[[nodiscard]] int MenuEntryCreate(const FPropList& list, FPropNode& node, MutableBytes record, ImagePos& pos);

// Writes all pages into info.data, assigns hotkeys, places every program
// from list.programOffset on, and sets info.size, imageEnd and logicalEnd.
// Needs list.menuOffset, browserOffset and programOffset.
// 0; -8 no memory for the block ("error allocating menu block"); -9 an
// entry was refused (by the ConfREG rule, its size, or because the menu
// cannot start it, EntryStartable), with its menu row named.
[[nodiscard]] int MenuBlockEncode(FPropList& list, MenuBlockInfo& info);

// The fields of the page header of `page` (of `pageCount` pages): the
// build's cartridge type, colours and help-line flag.
PageHeaderFields PageHeaderOf(const FPropList& list, const MenuPage& page, uint16_t pageCount, bool hasBrowser);

// One line of the image-item listing (verbosity 3 and up). `label` and
// `name` and `text` may be null; `loadAddr` -1 means none.
void ListImageItem(const FPropList& list, const char* label, const char* name, uint32_t imageOffset,
                   uint32_t length, int32_t loadAddr, const char* text);
// The listing line of a loader, browser or program node.
void ListImageEntry(const FPropList& list, const char* label, const char* name, const FPropNode& node);

}  // namespace zq
