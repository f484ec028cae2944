// The menu block: the menu entries split into pages, the entry record of
// every entry with its ConfREG value, automatic hotkeys, PETSCII names, and
// the image-item listing lines.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "carts/cart_types.h"
#include "core/byte_order.h"
#include "core/fprop.h"
#include "image/loader_code.h"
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

// The image as it is laid out: the file browser the menu carries, where the
// items in front of the programs lie, the menu block, and the image's size.
// Made by PlaceImage (image/image_assembly.h); the entries carry their own
// places (bank, offsets, ConfREG value).
struct PlacedImage {
  FPropNode* browser = nullptr;  // MenuBrowser: the file browser's node, or null
  uint32_t browserLength = 0;    // its bytes in the image; 0: no browser
  int32_t entriesPerPage = 0;
  uint16_t menuOffset = 0;
  uint16_t browserOffset = 0;
  uint16_t programOffset = 0;
  MenuBlockInfo menu;
  bool ultimaxVectors = false;  // the EasyFlash vectors go in at $3FFA
  uint32_t imageSize = 0;       // physical bytes up to the end of the last item
  uint32_t usedBytes = 0;       // the same in usable bytes
};

// The file browser the menu carries (code.browserNode2 for browser mode 2 of
// `entries`, else code.browserNode) and, in `length`, its size in the image:
// 0 when the mode is 0 or the browser has no content. Null when there is no
// node.
FPropNode* MenuBrowser(const FPropList& entries, const LoaderCode& code, uint32_t& length);

// Splits the entries into pages of placed.entriesPerPage nodes and sizes
// every record, with the record of placed.browser on every page when
// placed.browserLength is not 0; entries without any give one empty page,
// so that the loader always finds a page header. Fills everything in
// placed.menu but `data`, `imageEnd` and `logicalEnd`.
// 0, or -8 after "error calculating menu entry size! " (an entry without a
// name, or whose record would pass 255 bytes).
[[nodiscard]] int MenuPagesNew(FPropList& entries, PlacedImage& placed);

// Sets the node's name (its own, else the first column of its row; the
// empty name for the file browser) and textSize, the record size: 22 + the
// name + the help lines that count. 0, or -8 when a node with a row has no
// name at all or the size would pass 255.
[[nodiscard]] int MenuEntrySize(FPropNode& node);

// Writes the node's entry record (node.textSize bytes at `record`) with the
// position `pos`, which it then advances by the node's effectiveSize; sets
// the node's bank, bankOffset, imageOffset and confReg, and applies the
// ConfREG rules of the cartridge type `cart` (which may change cartMode and
// loadMode). A refusal names the entry's row in the menu description
// `csvFileName`.
// 0, or -8 when the rules refuse the entry, its program does not fit the
// 16-bit size field, or `record` is too short (each reported).
[[nodiscard]] int MenuEntryCreate(const CartTypeInfo& cart, const std::string& csvFileName, FPropNode& node,
                                  MutableBytes record, ImagePos& pos);

// Writes all pages into placed.menu.data, assigns hotkeys, places every
// program from placed.programOffset on in the banks of cart.geometry, and
// sets placed.menu's size, imageEnd and logicalEnd. Needs the pages of
// MenuPagesNew and placed.browserOffset and programOffset. Of the settings
// it reads the computer and the menu description's name.
// 0; -8 no memory for the block ("error allocating menu block"); -9 an
// entry was refused (by the ConfREG rule, its size, or because the menu
// cannot start it, EntryStartable), with its menu row named.
[[nodiscard]] int MenuBlockEncode(const BuildSettings& settings, const BuildCart& cart, FPropList& entries,
                                  PlacedImage& placed);

// The fields of the page header of `page` (of `pageCount` pages): the
// build's cartridge type, the colours and the help-line flag of the entries.
PageHeaderFields PageHeaderOf(const BuildCart& cart, int32_t hasHelpLines, const MenuPage& page,
                              uint16_t pageCount, bool hasBrowser);

// One line of the image-item listing (verbosity 3 and up), its bank and
// offset after the banks of `geometry`. `label` and `name` and `text` may
// be null; `loadAddr` -1 means none.
void ListImageItem(const CartProp& geometry, const char* label, const char* name, uint32_t imageOffset,
                   uint32_t length, int32_t loadAddr, const char* text);
// The listing line of a loader, browser or program node.
void ListImageEntry(const CartProp& geometry, const char* label, const char* name, const FPropNode& node);

}  // namespace zq
