#include "image/menu_pages.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "core/verbosity.h"
#include "carts/cart_types.h"
#include "image_format/menu_layout.h"
#include "image/program_placement.h"
#include "image_format/entry_record.h"
#include "image_format/page_header.h"
#include "menu/csv.h"
#include "menu/entry_rules.h"
#include "menu/hotkeys.h"
#include "menu/palette.h"

namespace zq {
namespace {

namespace rec = entry_record;
namespace ph = page_header;

constexpr int32_t kDefaultEntriesPerPage = 42;
constexpr uint32_t kMaxProgSize = 0xFFFF;  // the record's size field is one word

const char* EntryName(const FPropNode& node) { return node.name.c_str(); }

// Points at the menu row of a refused entry ("FILE:LINE: refused: ROW",
// FILE being the menu description `csvFileName`); returns -8.
int Refused(const std::string& csvFileName, const FPropNode& node) {
  if (node.csvRow && node.csvRow->line > 0)
    Err(0, "%s: refused: %s\n", CsvRowPlace(csvFileName, *node.csvRow).c_str(), CsvRowText(*node.csvRow).c_str());
  return -8;
}

// Help lines that go into the record: numbers 1 to helpCount with a text.
template <typename F>
void ForEachHelpLine(const FPropNode& node, F f) {
  for (int i = 0; i < static_cast<int>(node.help.size()) && i < node.helpCount; ++i)
    if (!node.help[i].empty()) f(node.help[i]);
}

// Entries without a hotkey get the first free key of the page.
void AssignHotkeys(const MenuPage& page) {
  std::string freeKeys;
  (void)KeyFreeList(freeKeys);  // cannot fail
  std::vector<HotKey> keys(freeKeys.size());
  std::vector<bool> taken(freeKeys.size(), false);
  // A character that yields no key is marked as taken, so it is not handed out.
  for (size_t i = 0; i < freeKeys.size(); ++i)
    if (KeyFromChar(keys[i], static_cast<uint8_t>(freeKeys[i])) != 0) taken[i] = true;

  // The page holds a node count and no end pointer, as its nodes are a stretch of the whole list;
  // without the count the walk would run on into the next page.
  auto forEntries = [&page](auto f) {
    FPropNode* node = page.first;
    for (uint32_t k = 0; k < page.nodes && node; ++k, node = node->next)
      if (node->csvRow && node->entryType != kEntryText) f(*node);
  };
  forEntries([&](FPropNode& node) {
    if (node.effectiveSize == 0 || node.keyLabel == 0) return;
    for (size_t i = 0; i < keys.size(); ++i)
      if (!taken[i] && keys[i].label == node.keyLabel) {
        taken[i] = true;
        break;
      }
  });
  forEntries([&](FPropNode& node) {
    if (node.bufferSize == 0 || node.keyLabel != 0) return;
    // When no key is left, the entry keeps label 0 and is still put into the menu.
    for (size_t i = 0; i < keys.size(); ++i)
      if (!taken[i]) {
        taken[i] = true;
        node.keyLabel = keys[i].label;
        node.keyAlt = keys[i].alt;
        node.keyCode = keys[i].code;
        break;
      }
  });
}


// Per-value names of the listing line.
constexpr const char* kModeBits[] = {" 16K", "  8K", "Ulti", "----"};
constexpr const char* kLoadLabels[] = {"----", "LOAD", "ZRAM", "ZROM", "XROM"};
struct RunFlag {
  int32_t system;
  char run;
  char other;
};
// For each system, the mark shown for an entry started with RUN, then the one for any other start.
constexpr RunFlag kRunFlags[] = {{kSystemC64, '2', '-'}, {kSystemC128, '7', '8'}, {kSystem264, '3', '-'}};

std::string StartLabel(const FPropNode& node) {
  // Start mode 3 must not reach the lookup, since a std::string cannot be built from the nullptr
  // in that slot.
  static constexpr const char* kStart[] = {"---", "RESET", "RUN", nullptr, "READY"};
  if (node.startMode == kStartSys) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%4X", node.startAddr);
    return buf;
  }
  return node.startMode > 0 && node.startMode < 5 ? kStart[node.startMode] : kStart[0];
}

}  // namespace

FPropNode* MenuBrowser(const FPropList& entries, const LoaderCode& code, uint32_t& length) {
  FPropNode* node = entries.fbMode == 2 ? code.browserNode2 : code.browserNode;
  length = node && entries.fbMode != 0 ? node->effectiveSize : 0;
  return node;
}

// Settles the name along with the size: the node's own name if given, even an empty one, else the
// first field of its row. A node without a row ends up with an empty name. On failure the node is
// unchanged.
int MenuEntrySize(FPropNode& node) {
  std::string name;
  if (node.csvRow) {
    if (node.hasName || !node.name.empty())
      name = node.name;
    else if (!node.csvRow->fields.empty())
      name = node.csvRow->fields[0];
    else
      return -8;
  }
  size_t size = rec::kEmptySize + name.size();
  ForEachHelpLine(node, [&size](const std::string& line) { size += line.size(); });
  // The size must fit the record's one-byte size field. With 22 fixed bytes, name and help lines
  // may have 233 characters together.
  if (size > rec::kMaxSize) return -8;
  node.name = std::move(name);
  node.hasName = true;
  node.textSize = static_cast<int32_t>(size);
  return 0;
}

int MenuPagesNew(FPropList& entries, PlacedImage& placed) {
  FPropNode* browser = placed.browser;
  const uint32_t browserLength = browser ? placed.browserLength : 0;
  MenuBlockInfo& info = placed.menu;
  info = MenuBlockInfo{};
  uint32_t browserRecord = 0;
  if (browserLength > 0) {
    if (MenuEntrySize(*browser) != 0) {
      Err(0, "error calculating menu entry size! \n");
      return -8;
    }
    browserRecord = static_cast<uint32_t>(browser->textSize);
  }
  const int32_t perPage = placed.entriesPerPage > 0 ? placed.entriesPerPage : kDefaultEntriesPerPage;

  MenuPage* page = nullptr;
  auto newPage = [&](FPropNode* first) {
    info.pageStore.push_back(std::make_unique<MenuPage>());
    MenuPage* made = info.pageStore.back().get();
    made->first = first;
    made->number = static_cast<uint16_t>(info.pageStore.size());
    made->offset = page ? page->offset + page->size : 0;
    made->size = static_cast<uint32_t>(page_header::kSize + browserRecord + kPageEndSize);
    if (page) page->next = made;
    else info.pages = made;
    page = made;
  };
  int32_t index = 0, nextStart = 0;
  for (FPropNode* node = entries.head; node; node = node->next, ++index) {
    if (index == nextStart) {
      nextStart += perPage;
      newPage(node);
    }
    ++page->nodes;
    if (!node->csvRow) continue;
    if (MenuEntrySize(*node) != 0) {
      Err(0, "error calculating menu entry size! \n");
      return -8;
    }
    page->size += static_cast<uint32_t>(node->textSize);
    page->progSize += node->effectiveSize;
    ++page->entries;
    if (node->loadMode != kLoadNone) ++page->progs;
  }
  if (!page) newPage(nullptr);  // a menu without entries still has its page header

  for (MenuPage* p = info.pages; p; p = p->next) {
    Out(4, "MenuPage %d: entries=%d, progs=%d, progsize=$%X, offs=$%X, sizemenu=$%X\n", p->number, p->entries,
        p->progs, p->progSize, p->offset, p->size);
    ++info.pageCount;
    info.entryCount = static_cast<uint16_t>(info.entryCount + p->entries);
    info.progCount = static_cast<uint16_t>(info.progCount + p->progs);
    info.size += p->size;
    info.progSize += p->progSize;
  }
  return 0;
}

int MenuEntryCreate(const CartTypeInfo& cart, const std::string& csvFileName, FPropNode& node,
                    MutableBytes record, ImagePos& pos) {
  const size_t size = static_cast<size_t>(node.textSize);
  if (size < rec::kEmptySize || size > record.size()) return -8;
  node.bank = static_cast<int32_t>(pos.bank);
  node.bankOffset = pos.physOffset;
  node.imageOffset = static_cast<int32_t>(pos.physical);
  if (node.effectiveSize != 0) ImagePosAdvance(pos, node.effectiveSize);
  if (node.effectiveSize > kMaxProgSize) {
    Err(0, "** error: program too big for a menu entry: %s, size=$%X\n", EntryName(node), node.effectiveSize);
    return Refused(csvFileName, node);
  }

  uint8_t confReg = 0;
  if (EntryConfReg(cart, node, confReg) != 0) return Refused(csvFileName, node);
  node.confReg = confReg;
  EntryRecordFields fields{
      .size = static_cast<uint8_t>(size),
      .confReg = confReg,
      .progSize = static_cast<uint16_t>(node.effectiveSize),
      .loadAddr = node.loadAddr,
      .startMode = static_cast<uint8_t>(node.startMode),
      .startAddr = node.startAddr,
      .bank = static_cast<uint8_t>(node.bank),
      .bankOffset = static_cast<uint16_t>(node.bankOffset),
      .helpCount = static_cast<uint8_t>(node.helpCount),
      .loadMode = static_cast<uint8_t>(node.loadMode),
      .config = static_cast<uint8_t>(node.config),
      .system = static_cast<uint8_t>(node.system),
      .keyCode = node.keyCode,
      .keyAlt = node.keyAlt,
      .name = node.name,
      .help = {},
  };
  ForEachHelpLine(node, [&fields](const std::string& line) { fields.help.push_back(line); });
  return WriteEntryRecord(fields, record) ? 0 : -8;
}

PageHeaderFields PageHeaderOf(const BuildCart& cart, int32_t hasHelpLines, const MenuPage& page,
                              uint16_t pageCount, bool hasBrowser) {
  PageHeaderFields fields{.entries = page.entries,
                          .number = page.number,
                          .pageCount = pageCount,
                          .size = page.size,
                          .hasBrowser = hasBrowser,
                          .zqFamily = static_cast<uint8_t>(cart.geometry.zqFamily),
                          .cartType = static_cast<uint8_t>(cart.geometry.cartType),
                          .hasHelpLines = static_cast<uint8_t>(hasHelpLines),
                          .shortName = cart.row->shortName};
  const std::span<const HeaderColour> menu = MenuHeaderColours();
  for (size_t i = 0; i < fields.menuColours.size() && i < menu.size(); ++i)
    fields.menuColours[i] = menu[i].variable ? static_cast<uint8_t>(Colour(menu[i].id)) : menu[i].fixed;
  const std::span<const ColourId> screen = ScreenHeaderColours();
  for (size_t i = 0; i < fields.screenColours.size() && i < screen.size(); ++i)
    fields.screenColours[i] = static_cast<uint8_t>(Colour(screen[i]));
  return fields;
}

int MenuBlockEncode(const BuildSettings& settings, const BuildCart& cart, FPropList& entries,
                    PlacedImage& placed) {
  if (!cart.row) return -8;
  const CartTypeInfo& rules = *cart.row;
  const std::string& csvFileName = settings.csvFileName;
  MenuBlockInfo& info = placed.menu;
  FPropNode* browser = placed.browser;
  const uint32_t browserLength = browser ? placed.browserLength : 0;
  uint32_t next = placed.programOffset;
  ImagePos pos;
  ImagePosInit(pos, cart.geometry);
  try {
    info.data.assign(info.size, 0);
  } catch (const std::bad_alloc&) {
    Err(0, "error allocating menu block\n");
    return -8;
  }
  MutableBytes data(info.data);
  const int32_t browserCartMode = browser ? browser->cartMode : 0;
  const int32_t browserLoadMode = browser ? browser->loadMode : 0;
  const uint16_t programStart = rules.programStart;
  bool firstEntry = true;
  size_t w = 0;
  int pageIndex = 0;
  // The record at w: the page sizes leave room for it, checked all the same.
  auto recordAt = [&](const FPropNode& node) {
    return w + static_cast<size_t>(node.textSize) <= data.size() ? data.subspan(w) : MutableBytes();
  };
  for (MenuPage* page = info.pages; page; page = page->next, ++pageIndex) {
    w = page->offset;
    if (w + page_header::kSize + kPageEndSize > data.size()) return -9;
    WritePageHeader(PageHeaderOf(cart, entries.hasHelpLines, *page, info.pageCount, browserLength > 0),
                    data.subspan(w, page_header::kSize));
    w += page_header::kSize;
    if (browserLength > 0) {
      // Every page carries the same browser record, whatever the rules
      // changed in the node for the page before.
      browser->cartMode = browserCartMode;
      browser->loadMode = browserLoadMode;
      ImagePos browserPos;
      ImagePosInit(browserPos, cart.geometry);
      ImagePosSetPhysical(browserPos, placed.browserOffset);
      if (MenuEntryCreate(rules, csvFileName, *browser, recordAt(*browser), browserPos) != 0) return -9;
      w += data[w];
    }
    AssignHotkeys(*page);
    FPropNode* node = page->first;
    for (uint32_t k = 0; k < page->nodes && node; ++k, node = node->next) {
      if (firstEntry) {
        firstEntry = false;
        next = std::max<uint32_t>(next, programStart);
      }
      if (!node->csvRow) continue;
      next = PlaceProgram(cart.geometry, *node, next);
      if (next != pos.physical) ImagePosSetPhysical(pos, next);
      if (MenuEntryCreate(rules, csvFileName, *node, recordAt(*node), pos) != 0) return -9;
      // An entry the menu would refuse to start is refused here.
      if (node->entryType != kEntryText && EntryStartable(rules, settings.systemType, *node) != 0) {
        (void)Refused(csvFileName, *node);
        return -9;
      }
      next = pos.physical;
      w += data[w];
    }
    if (w >= data.size()) return -9;
    data[w++] = 0;
    Out(4, "+ page %d: offs=$%X, size=$%X, wpos=$%X\n", pageIndex, page->offset, page->size,
        static_cast<unsigned>(w));
  }
  Out(4, "\n");
  info.imageEnd = pos.physical;
  info.logicalEnd = pos.logical;
  info.size = static_cast<uint32_t>(w);
  return 0;
}

void ListImageItem(const CartProp& geometry, const char* label, const char* name, uint32_t imageOffset,
                   uint32_t length, int32_t loadAddr, const char* text) {
  if (Verbosity() < 3) return;
  uint32_t bankSize = geometry.bankSizeP;
  uint32_t bank = bankSize ? imageOffset / bankSize : 0;
  uint32_t offset = bankSize ? imageOffset % bankSize : imageOffset;
  std::string column = label ? std::string(label).substr(0, 3) : "   ";
  if (name) column += std::string(name).substr(0, 18);
  std::string line(128, '\0');
  int n = std::snprintf(line.data(), line.size(), "%-20s %06X (%02X-%04X)  %05X", column.c_str(), imageOffset,
                        bank, offset, length);
  line.resize(n > 0 ? static_cast<size_t>(n) : 0);
  Out(3, "%s", line.c_str());
  if (loadAddr != -1) Out(3, " %04X %s", static_cast<unsigned>(loadAddr), text ? text : "");
  Out(3, "\n");
}

void ListImageEntry(const CartProp& geometry, const char* label, const char* name, const FPropNode& node) {
  if (Verbosity() < 3) return;
  const uint32_t config = node.config & 0xFF;
  const uint32_t modeBits = ConfigLines(config);
  char flags[6] = "-----";
  if (modeBits != 3) {
    flags[0] = (config & 0x20) ? '.' : 'E';
    flags[1] = (config & 0x20) ? 'R' : '.';
    flags[2] = (config & 0x10) ? 'W' : 'P';
  }
  flags[3] = (config & 0x08) ? '-' : 'I';
  for (const RunFlag& f : kRunFlags)
    if (f.system == node.system) flags[4] = node.startMode == kStartRun ? f.run : f.other;
  const char* load = node.loadMode > 0 && node.loadMode < 5 ? kLoadLabels[node.loadMode] : kLoadLabels[0];
  char text[96];
  std::snprintf(text, sizeof text, "%-4s %-4s %02X %c%c%c%c%c %s %s", SystemTypeName(node.system),
                kModeBits[modeBits], static_cast<unsigned>(node.confReg & 0xFF), flags[0], flags[1], flags[2],
                flags[3], flags[4], load, StartLabel(node).c_str());
  ListImageItem(geometry, label, name, static_cast<uint32_t>(node.imageOffset), node.effectiveSize, node.loadAddr,
                text);
}

}  // namespace zq
