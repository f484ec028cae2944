/*
 * Turns an image that has been read into a Report of pages, entries, items and banks, checks it
 * and prints it as text tables. ReportReadBuf drives the work: the reader parses the bytes,
 * ReportFromReader copies its records and derives first the items and then the banks, and
 * ReportCheckAll adds the warnings. The order matters, because the bank figures are summed from
 * the runs of the items and the checks read finished entries and banks. ReportTable only formats
 * what the Report holds and never goes back to the image.
 */
#include "tools/report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <new>
#include <span>
#include <utility>

#include "core/fprop.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "carts/cart_types.h"
#include "image_format/loader_layout.h"
#include "image_format/menu_layout.h"
#include "menu/control_codes.h"
#include "menu/hotkeys.h"
#include "menu/menu_validate.h"
#include "tools/bank_map.h"
#include "tools/value_names.h"

namespace zq {
namespace {

// PETSCII $00-$1F and $80-$9F are control codes: they print nothing.
bool IsControlCode(uint8_t b) { return (b & 0x7F) < 0x20; }

// Measures first, then prints. The first vsnprintf uses up `args`, so the second needs a copy
// taken before it. The string is one byte longer during printing to hold the closing NUL and is
// cut back afterwards. An empty result or a formatting error gives an empty string.
std::string VFormat(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = VFormat(format, args);
  va_end(args);
  return out;
}

struct CheckInfo {
  ReportCheck check;
  const char* name;
};
// A new check needs a row here, else ReportCheckName answers "?" for it.
constexpr CheckInfo kChecks[] = {
    {ReportCheck::kNoCbm80, "no-cbm80"},         {ReportCheck::kStartupRam, "startup-ram"},
    {ReportCheck::kIoArea, "io-area"},           {ReportCheck::kScreen, "screen"},
    {ReportCheck::kBasicStart, "basic-start"},   {ReportCheck::kSysOutside, "sys-outside"},
    {ReportCheck::kSameHotkey, "same-hotkey"},   {ReportCheck::kLineTooLong, "line-too-long"},
    {ReportCheck::kBankFull, "bank-full"},
};

struct ItemKindInfo {
  ReportItemKind kind;
  const char* name;
};
constexpr ItemKindInfo kItemKinds[] = {
    {ReportItemKind::kLoader, "loader"}, {ReportItemKind::kVectors, "vectors"}, {ReportItemKind::kMenu, "menu"},
    {ReportItemKind::kBrowser, "browser"}, {ReportItemKind::kProgram, "program"},
};

// RAM that a program loaded into it must leave alone, by the image's
// computer and the entry's. The 264's start and the C128's for a C128
// program clear the screen before the copy, so a program may load over it;
// the C128 copies with the I/O area out of sight; the 264's I/O area stays
// whatever the ROMs are.
constexpr AddressRange kC64IoArea[] = {{0xD000, 0xDFFF}};
constexpr AddressRange kC64Screen[] = {{0x0400, 0x07E7}};
constexpr AddressRange k264IoArea[] = {{0xFD00, 0xFF3F}};
// One kind of RAM, with the check it belongs to and the words for the message. The span does not
// own its ranges, so they have to be tables that live as long as the program.
struct RamArea {
  ReportCheck check;
  const char* what;
  std::span<const AddressRange> ranges;
};
constexpr RamArea kC64RamAreas[] = {
    {ReportCheck::kStartupRam, "the menu's start-up RAM", kMenuStartupRam},
    {ReportCheck::kIoArea, "the I/O area", kC64IoArea},
    {ReportCheck::kScreen, "the screen", kC64Screen},
};
constexpr RamArea kC64OnC128RamAreas[] = {
    {ReportCheck::kStartupRam, "the menu's start-up RAM", kMenuStartupRam128C64},
    {ReportCheck::kIoArea, "the I/O area", kC64IoArea},
    {ReportCheck::kScreen, "the screen", kC64Screen},
};
constexpr RamArea kC128RamAreas[] = {
    {ReportCheck::kStartupRam, "the menu's start-up RAM", kMenuStartupRam128},
};
constexpr RamArea k264RamAreas[] = {
    {ReportCheck::kStartupRam, "the menu's start-up RAM", kMenuStartupRam264},
    {ReportCheck::kIoArea, "the I/O area", k264IoArea},
};
// Both computers form the key, because the start-up RAM depends on the pair: a C64 entry is
// checked against kMenuStartupRam on a C64 image but against kMenuStartupRam128C64 on a C128
// image.
struct SystemRamAreas {
  int32_t image;  // the image's computer
  int32_t entry;  // the entry's
  std::span<const RamArea> areas;
};
constexpr SystemRamAreas kRamAreasBySystem[] = {
    {kSystemC64, kSystemC64, kC64RamAreas},
    {kSystemC128, kSystemC64, kC64OnC128RamAreas},
    {kSystemC128, kSystemC128, kC128RamAreas},
    {kSystem264, kSystem264, k264RamAreas},
};

// The RAM areas of an entry for `entry`'s computer on an image for
// `image`'s (unknown, 0: the entry's own); none for a pair not listed.
std::span<const RamArea> RamAreasOf(int32_t image, uint8_t entry) {
  if (image == 0) image = entry;
  for (const SystemRamAreas& row : kRamAreasBySystem)
    if (row.image == image && row.entry == entry) return row.areas;
  // With an empty span CheckEntry runs no RAM check and gives no warning.
  return {};
}

// The start of BASIC on the entry's computer (the address a BASIC program
// loads at); 0 for a hardware type without one.
uint32_t BasicStart(uint8_t hardware) {
  for (const LoadAddrSystem& row : LoadAddrSystemTable())
    if (row.system == hardware) return row.loadAddr;
  // CheckEntry takes 0 as "nothing to compare with" and skips the RUN check.
  return 0;
}

// Adds a warning about `entry`; the message begins with the entry's index
// and name.
void Warn(Report& report, ReportCheck check, const ReportEntry& entry, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void Warn(Report& report, ReportCheck check, const ReportEntry& entry, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  ReportWarning w;
  w.check = check;
  w.entry = entry.index;
  // The finished text and the name go in as arguments, so a percent sign in either is printed as
  // it stands.
  w.message = Format("entry %d \"%s\": %s", entry.index, entry.name.c_str(), text.c_str());
  report.warnings.push_back(std::move(w));
}

// One code other than 0 is enough for a hotkey. Entries with both codes 0 are left out, else they
// would all clash with one another.
bool HasHotkey(const ReportEntry& e) { return !e.isText && (e.keyCode != 0 || e.keyAlt != 0); }

// Checks the entry at `position` of the report's entries.
void CheckEntry(Report& report, size_t position) {
  const ReportEntry& e = report.entries[position];
  if (e.isText) {
    if (e.screenLength > kTextLineSlot)
      Warn(report, ReportCheck::kLineTooLong, e,
           "text line of %u characters is longer than its slot of %u; it is cut on screen", e.screenLength,
           kTextLineSlot);
    // A text line has size 0, which would put `last` one below `first`; none of the program checks
    // apply to it.
    return;
  }
  const int32_t mode = CartModeOfConfig(e.config);
  // MakeEntry works out cbm80 for these two modes only. In any other mode it is false and says
  // nothing about the program.
  if ((mode == kCart8K || mode == kCart16K) && !e.cbm80)
    Warn(report, ReportCheck::kNoCbm80, e,
         "%s ROM without the CBM80 signature (C3 C2 CD 38 30 at offset 4); it will not start",
         mode == kCart8K ? "8K" : "16K");

  const uint32_t first = e.loadAddr;
  // The last address is inclusive: $0801 with a size of $0100 ends at $0900. The result is kept in
  // 32 bits, so a program that runs beyond $FFFF does not wrap round to low addresses.
  const uint32_t last = e.loadAddr + e.size - 1;  // size is above 0 for a program
  if (e.loadMode == kLoadC64Ram) {
    for (const RamArea& area : RamAreasOf(report.system, e.hardware)) {
      for (const AddressRange& range : area.ranges) {
        // Both ranges include their ends, so one shared address is an overlap: a program at
        // $C000-$D000 already touches the I/O area $D000-$DFFF.
        if (first <= range.last && last >= range.first) {
          Warn(report, area.check, e, "loads $%04X-$%04X over %s $%04X-$%04X", first, last, area.what,
               range.first, range.last);
          // One warning per area is enough. Only the loop over the ranges ends here, so a long
          // program can still be reported for the I/O area and the screen as well.
          break;
        }
      }
    }
  }
  if (e.startMode == kStartRun) {
    const uint32_t basic = BasicStart(e.hardware);
    if (basic != 0 && e.loadAddr != basic)
      Warn(report, ReportCheck::kBasicStart, e,
           "BASIC program with RUN loads at $%04X, not at the start of BASIC $%04X", first, basic);
  }
  // Both ends count as inside: a program at $C000-$C0FF may start at $C0FF, while SYS $C100 is
  // reported.
  if (e.startMode == kStartSys && (e.startAddr < first || e.startAddr > last))
    Warn(report, ReportCheck::kSysOutside, e, "SYS $%04X lies outside the bytes it loads ($%04X-$%04X)",
         e.startAddr, first, last);

  // Looking only backwards reports a pair once, at its later entry. With three entries on the same
  // key, the third names the second, which is the nearest, and the second names the first.
  if (HasHotkey(e)) {
    // The entries of a page follow each other: look back to the page's start.
    for (size_t j = position; j-- > 0 && report.entries[j].page == e.page;) {
      const ReportEntry& other = report.entries[j];
      if (HasHotkey(other) && other.keyCode == e.keyCode && other.keyAlt == e.keyAlt) {
        Warn(report, ReportCheck::kSameHotkey, e, "hotkey %s is also the key of entry %d \"%s\" on page %u",
             e.hotkey.empty() ? "?" : e.hotkey.c_str(), other.index, other.name.c_str(), e.page);
        break;
      }
    }
  }
}

// Warns about nearly full banks that lie before the bank of the last program, and files the
// warning under that program. "Last" means last in the order of the entries: its bank, not the
// highest bank in use, limits the search. An image with text lines only has no such program and
// gets no warning.
void CheckBanks(Report& report) {
  const ReportEntry* lastEntry = nullptr;
  for (const ReportEntry& e : report.entries)
    if (!e.isText) lastEntry = &e;
  if (!lastEntry) return;
  for (const ReportBank& bank : report.banks) {
    // The banks are stored in ascending order, so the search can stop here. When the last program
    // lies in bank 0, no bank is looked at.
    if (bank.bank >= lastEntry->bank) break;
    if (bank.usable == 0) continue;
    // Multiplying both sides avoids a rounded division, and 64 bits keep the products from
    // overflowing. A bank exactly at the limit is not reported.
    if (uint64_t{bank.used} * 100 > uint64_t{kBankFullPercent} * bank.usable) {
      // Tenths of a percent in whole numbers: $1F80 of $2000 bytes is 8064 * 1000 / 8192 = 984,
      // printed as 98.4 %. The fraction is cut, not rounded.
      const uint64_t permille = uint64_t{bank.used} * 1000 / bank.usable;
      Warn(report, ReportCheck::kBankFull, *lastEntry,
           "bank %u is %u.%u %% full ($%X of $%X bytes free) before bank %u, which holds this last entry",
           bank.bank, static_cast<unsigned>(permille / 10), static_cast<unsigned>(permille % 10), bank.free,
           bank.usable, lastEntry->bank);
    }
  }
}

// The bytes of the image the runs of `size` bytes from `offset` hold, at
// most `count` of them.
std::vector<uint8_t> FirstBytes(const ImageReader& reader, uint32_t offset, uint32_t size, uint32_t count) {
  // ImageRuns may split the stretch into several pieces of the image, so the bytes are joined run
  // by run. The result can be shorter than asked for, and a caller that needs all the bytes has to
  // check its length.
  std::vector<ImageRun> runs;
  (void)ImageRuns(reader, offset, std::min(size, count), runs);  // a cut run gives fewer bytes
  std::vector<uint8_t> out;
  for (const ImageRun& run : runs)
    out.insert(out.end(), reader.data.begin() + run.offset, reader.data.begin() + run.offset + run.size);
  return out;
}

// Fetches just the bytes up to the end of the signature; five bytes at offset 4 make that 9. The
// length is compared first, so a shorter program gives false and std::equal does not run past the
// end of `head`.
bool HasCbm80(const ImageReader& reader, const ImageEntry& entry) {
  const uint32_t end = static_cast<uint32_t>(loader::kC64Signature + loader::kC64SignatureSize);
  std::vector<uint8_t> head = FirstBytes(reader, entry.imageOffset, entry.size, end);
  return head.size() == end &&
         std::equal(std::begin(loader::kC64SignatureBytes), std::end(loader::kC64SignatureBytes),
                    head.begin() + loader::kC64Signature);
}

ReportEntry MakeEntry(const ImageReader& reader, const ImageEntry& entry, uint32_t page) {
  namespace er = entry_record;
  ReportEntry e;
  e.index = entry.index;
  e.page = page;
  e.recordOffset = entry.recordOffset;
  e.recordSize = EntryByte(entry, er::kRecordSize);
  e.confReg = EntryByte(entry, er::kConfReg);
  e.size = entry.size;
  e.loadAddr = EntryWord(entry, er::kLoadAddr);
  e.startMode = EntryByte(entry, er::kStartMode);
  e.startAddr = EntryWord(entry, er::kStartAddr);
  e.bank = entry.bank;
  e.offset = entry.offset;
  e.imageOffset = entry.imageOffset;
  e.helpCount = EntryByte(entry, er::kHelpCount);
  e.loadMode = EntryByte(entry, er::kLoadMode);
  e.config = EntryByte(entry, er::kConfig);
  e.hardware = EntryByte(entry, er::kSystem);
  e.keyCode = EntryByte(entry, er::kKeyCode);
  e.keyAlt = EntryByte(entry, er::kKeyAlt);
  // The size, not the load mode, decides what a text line is. The checks, the items and the tables
  // all go by this flag.
  e.isText = e.size == 0;
  std::string raw;
  (void)EntryText(entry, 0, entry.record.size(), raw);  // an empty name when the record has none
  e.name = ReportText(raw);
  // Counted on the raw bytes, because in e.name each control code has already become visible text.
  // A line of 20 characters with one control code in front counts as 20.
  e.screenLength = static_cast<uint32_t>(
      std::count_if(raw.begin(), raw.end(), [](char c) { return !IsControlCode(static_cast<uint8_t>(c)); }));
  // Text 0 is the name, so the help lines start at 1. The loop ends at the first line the record
  // cannot supply, and `help` may then hold fewer lines than helpCount says.
  for (int i = 1; i <= e.helpCount && EntryText(entry, i, entry.record.size(), raw); ++i)
    e.help.push_back(ReportText(raw));
  e.hotkey = ReportHotkeyName(e.keyCode, e.keyAlt);
  const int32_t mode = CartModeOfConfig(e.config);
  // The order of the tests matters: the image bytes are read only for a program in one of the two
  // ROM modes.
  e.cbm80 = !e.isText && (mode == kCart8K || mode == kCart16K) && HasCbm80(reader, entry);
  return e;
}

// Every item is added through here, which lets imageEnd grow to the end of the last byte that an
// item holds; ReportTable prints it as the used size. item.size keeps the size asked for even when
// the runs are cut at the end of the image. `entry` is -1 for whatever is not a menu program.
void AddItem(const ImageReader& reader, Report& r, ReportItemKind kind, int32_t entry, uint32_t offset,
             uint32_t size) {
  ReportItem item;
  item.kind = kind;
  item.entry = entry;
  item.imageOffset = offset;
  item.size = size;
  (void)ImageRuns(reader, offset, size, item.runs);  // bytes beyond the image are not shown
  for (const ImageRun& run : item.runs) r.imageEnd = std::max(r.imageEnd, run.offset + run.size);
  r.items.push_back(std::move(item));
}

// Needs at least one page, as front() and back() of an empty list are undefined; ReportFromReader
// tests this before the call.
void AddItems(const ImageReader& reader, Report& r) {
  const ImagePage& first = reader.pages.front();
  const ImagePage& last = reader.pages.back();
  // The loader is taken to be everything from the start of the image to the first page header.
  AddItem(reader, r, ReportItemKind::kLoader, -1, 0, first.magicOffset);
  if (CartTypeRules(r.cartType).ultimaxVectors &&
      InBounds(reader.data.size(), loader::kUltimaxVectorsImageOffset, loader::kUltimaxVectorsSize)) {
    // A block of nothing but $FF counts as empty and gets no item; a single other byte is enough
    // to list it. The bounds test above keeps these iterators inside the data.
    auto at = reader.data.begin() + loader::kUltimaxVectorsImageOffset;
    if (std::any_of(at, at + loader::kUltimaxVectorsSize, [](uint8_t b) { return b != 0xFF; }))
      AddItem(reader, r, ReportItemKind::kVectors, -1, loader::kUltimaxVectorsImageOffset,
              loader::kUltimaxVectorsSize);
  }
  // The menu is one item from the first page header to the end of the last page. The sum is made
  // in 64 bits so that it cannot wrap.
  const uint64_t menuEnd = uint64_t{last.magicOffset} + last.size;
  AddItem(reader, r, ReportItemKind::kMenu, -1, first.magicOffset,
          static_cast<uint32_t>(std::min<uint64_t>(menuEnd - first.magicOffset, UINT32_MAX)));
  if (r.browser && r.browser->size != 0)
    AddItem(reader, r, ReportItemKind::kBrowser, -1, r.browser->imageOffset, r.browser->size);
  // Programs are numbered from 0 in the order of the entries, and text lines take no number. This
  // has to happen before the sort below, while back() is still the item just added.
  int32_t program = 0;
  for (const ReportEntry& e : r.entries) {
    if (e.isText) continue;
    AddItem(reader, r, ReportItemKind::kProgram, e.index, e.imageOffset, e.size);
    r.items.back().program = program++;
  }
  // Items at the same offset keep the order in which they were added.
  std::stable_sort(r.items.begin(), r.items.end(),
                   [](const ReportItem& a, const ReportItem& b) { return a.imageOffset < b.imageOffset; });
}

// The banks: their usable bytes, and of those the bytes the items take
// (overlapping items count once).
void AddBanks(const ImageReader& reader, Report& r) {
  const uint64_t dataSize = reader.data.size();
  if (dataSize == 0) return;
  // An image without a known bank size is treated as one single bank.
  const uint32_t bankSize = r.bankSize != 0 ? r.bankSize : static_cast<uint32_t>(dataSize);
  // Rounded up, so that a short last bank counts too: $5000 bytes in banks of $2000 make 3 banks,
  // the last with $1000 bytes.
  const uint32_t count = static_cast<uint32_t>((dataSize + bankSize - 1) / bankSize);
  const BankGeometry& g = reader.geometry;
  const uint32_t usableEnd = g.stepped ? g.windowEnd : std::min(bankSize, r.bankSizeLogical != 0 ? r.bankSizeLogical : bankSize);
  // The gap is taken off the capacity but not off the end of the window: a window that ends at
  // $8000 with a gap of $1000 leaves $7000 usable bytes.
  const uint32_t usable = g.stepped ? g.windowEnd - g.gapSize : usableEnd;
  r.windowEnd = usableEnd;
  r.holeStart = g.stepped && g.gapSize != 0 ? g.gapStart : 0;
  r.holeEnd = g.stepped && g.gapSize != 0 ? g.gapEnd : 0;

  // For each bank the stretches in use, as start and end (exclusive) relative to the start of the
  // bank.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> spans(count);
  for (const ReportItem& item : r.items) {
    for (const ImageRun& run : item.runs) {
      uint64_t from = run.offset;
      const uint64_t to = uint64_t{run.offset} + run.size;
      // Cuts the run at every bank border. With banks of $2000, a run of $0200 bytes from $1F00
      // gives $1F00-$2000 to bank 0 and $0000-$0100 to bank 1. `stop` is always above `from`, so
      // the loop comes to an end.
      while (from < to) {
        const uint32_t b = static_cast<uint32_t>(from / bankSize);
        const uint64_t bankEnd = uint64_t{b + 1} * bankSize;
        const uint64_t stop = std::min(to, bankEnd);
        const uint32_t lo = static_cast<uint32_t>(from - uint64_t{b} * bankSize);
        const uint32_t hi = static_cast<uint32_t>(stop - uint64_t{b} * bankSize);
        // Clipping both ends keeps bytes beyond the usable end out of the sum: a stretch that lies
        // wholly beyond it becomes empty.
        if (b < count) spans[b].emplace_back(std::min(lo, usableEnd), std::min(hi, usableEnd));
        from = stop;
      }
    }
  }
  for (uint32_t b = 0; b < count; ++b) {
    ReportBank bank;
    bank.bank = b;
    bank.size = static_cast<uint32_t>(std::min<uint64_t>(bankSize, dataSize - uint64_t{b} * bankSize));
    bank.usable = std::min(usable, bank.size);
    std::vector<std::pair<uint32_t, uint32_t>>& s = spans[b];
    std::sort(s.begin(), s.end());
    // `reach` is the highest end seen so far, and only what lies above it is new. The stretches
    // $0000-$0100 and $0080-$0180 add $0100 and $0080, together $0180. This works only on sorted
    // stretches.
    uint32_t used = 0, reach = 0;
    for (const auto& [lo, hi] : s) {
      const uint32_t start = std::max(lo, reach);
      if (hi > start) used += hi - start;
      reach = std::max(reach, hi);
    }
    // The cap protects the next line: `free` is unsigned, and a sum above `usable` would wrap to a
    // huge number.
    bank.used = std::min(used, bank.usable);
    bank.free = bank.usable - bank.used;
    r.banks.push_back(bank);
  }
}

// One column-aligned table: cells padded to the widest of their column,
// two blanks between columns; a line of text may follow any row.
struct Table {
  std::vector<bool> right;  // per column: numbers are aligned to the right
  std::vector<std::vector<std::string>> rows;
  std::vector<std::vector<std::string>> after;  // per row: lines printed under it

  // `rows` and `after` have to grow together, because Render uses one index for both.
  void Add(std::vector<std::string> row, std::vector<std::string> lines = {}) {
    rows.push_back(std::move(row));
    after.push_back(std::move(lines));
  }
  // `right` also sets the number of columns: cells beyond it are neither measured nor printed. The
  // lines under a row take no part in the widths, so a long help line does not stretch a column.
  std::string Render() const {
    std::vector<size_t> width(right.size(), 0);
    for (const auto& row : rows)
      for (size_t c = 0; c < row.size() && c < width.size(); ++c) width[c] = std::max(width[c], row[c].size());
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) {
      std::string line;
      for (size_t c = 0; c < rows[i].size() && c < width.size(); ++c) {
        if (c > 0) line += "  ";
        const std::string& cell = rows[i][c];
        // The width is the largest size in the column, so this difference cannot fall below 0.
        const std::string pad(width[c] - cell.size(), ' ');
        line += right[c] ? pad + cell : cell + pad;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
      for (const std::string& text : after[i]) out += text + "\n";
    }
    return out;
  }
};

// `digits` is a minimum: $12 with 4 digits gives $0012, while $12345 is printed in full.
std::string Hex(uint32_t value, int digits) { return Format("$%0*X", digits, value); }

std::string StartText(const ReportEntry& e) {
  if (e.startMode == kStartSys) return Format("SYS $%04X", e.startAddr);
  return StartModeName(e.startMode);
}

}  // namespace

const char* ReportCheckName(ReportCheck check) {
  for (const CheckInfo& row : kChecks)
    if (row.check == check) return row.name;
  return "?";
}

const char* ReportItemKindName(ReportItemKind kind) {
  for (const ItemKindInfo& row : kItemKinds)
    if (row.kind == kind) return row.name;
  return "?";
}

// Makes text that can be printed without side effects on the terminal's colours or cursor: a
// control code is replaced by its name from the table, or by its number, so $01 without a row
// becomes {$01}. The other characters are converted one by one, which keeps the inserted names out
// of the conversion.
std::string ReportText(std::string_view petscii) {
  std::string out;
  for (char c : petscii) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (IsControlCode(b)) {
      const char* name = nullptr;
      for (const CtrlCode& row : CtrlCodeTable()) {
        if (row.code == b) {
          name = row.name;
          break;
        }
      }
      out += name ? std::string(name) : Format("{$%02X}", b);
      continue;
    }
    std::string one(1, c);
    PetsciiToAscii(one);
    out += one;
  }
  return out;
}

std::string ReportHotkeyName(uint8_t keyCode, uint8_t keyAlt) { return KeyNameOf(keyCode, keyAlt); }

// The report is built in a local and moved to `out` at the end, so `out` is untouched when memory
// runs out (-2). The image must have been read into `reader` before. Without pages there are no
// items, and the banks then show as empty.
int ReportFromReader(const ImageReader& reader, Report& out) {
  try {
    Report r;
    r.fileName = reader.fileName;
    r.fileSize = reader.size;
    r.imageSize = reader.size;
    r.cartType = reader.cartType;
    r.cartName = CartTypeName(reader.cartType);
    r.imageType = reader.imageType;
    r.builderVersion = reader.builderVersion;
    if (reader.cprop) {
      r.system = static_cast<int32_t>(reader.cprop->system);
      r.bankSize = reader.cprop->bankSizeP;
      r.bankSizeLogical = reader.cprop->bankSizeL;
    }
    r.reversed = reader.bankOrder == 1;
    for (const ImagePage& p : reader.pages) {
      ReportPage page;
      page.number = p.number;
      page.count = p.count;
      page.imageOffset = p.magicOffset;
      page.size = p.size;
      page.entries = p.entries;
      page.hasBrowser = p.browser.has_value();
      page.firstEntry = p.firstIndex;
      r.pages.push_back(page);
    }
    if (!reader.pages.empty() && reader.pages.front().browser) {
      r.browser = MakeEntry(reader, *reader.pages.front().browser, reader.pages.front().number);
      // The browser is kept apart from the entries; -1 keeps its index from matching one of
      // theirs.
      r.browser->index = -1;
    }
    // `page` only moves forward, which relies on the list being in index order. With pages that
    // start at entries 0 and 20, entry 19 stays on the first and entry 20 moves to the second. A
    // page without entries is stepped over.
    size_t page = 0;
    for (const ImageEntry* e = reader.head; e; e = e->next) {
      while (page + 1 < reader.pages.size() && e->index >= reader.pages[page + 1].firstIndex) ++page;
      r.entries.push_back(MakeEntry(reader, *e, page < reader.pages.size() ? reader.pages[page].number : 0));
    }
    if (!reader.pages.empty()) AddItems(reader, r);
    AddBanks(reader, r);
    out = std::move(r);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  return 0;
}

// Clearing first allows a second run on the same report without doubled warnings. The bank
// warnings come after those of the entries.
void ReportCheckAll(Report& report) {
  report.warnings.clear();
  for (size_t i = 0; i < report.entries.size(); ++i) CheckEntry(report, i);
  CheckBanks(report);
}

// Lack of memory gives -2 at whatever stage it is noticed, the reader's -9 included; other reader
// codes are passed on as they are. If memory runs out during the checks, `out` already holds the
// report, but its warnings may be incomplete.
int ReportReadBuf(const std::string& fileName, std::vector<uint8_t> bytes, Report& out) {
  // Taken now because the bytes are moved into the reader below; sizes beyond 32 bits are capped.
  const uint32_t fileSize = static_cast<uint32_t>(std::min<size_t>(bytes.size(), UINT32_MAX));
  std::unique_ptr<ImageReader> reader = ImageReaderNew(fileName, std::nullopt, 0);
  if (!reader) return -2;
  bool fromCrt = false;
  int rc = ImageReadAny(*reader, std::move(bytes), &fromCrt);
  if (rc == -9) return -2;
  if (rc != 0) return rc;
  rc = ReportFromReader(*reader, out);
  if (rc != 0) return rc;
  out.fromCrt = fromCrt;
  // Replaces the image size that ReportFromReader put here; for a CRT file the two differ.
  out.fileSize = fileSize;
  try {
    ReportCheckAll(out);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  return 0;
}

std::string ReportTable(const Report& r) {
  std::string out;
  out += Format("Image file:      %s (%s, $%X bytes)\n", r.fileName.c_str(), r.fromCrt ? "CRT file" : "raw image",
                r.fileSize);
  out += Format("Cartridge type:  %s (%d, \"%s\"), %s\n", r.cartName.c_str(), r.cartType, r.imageType.c_str(),
                SystemTypeName(r.system));
  // Leading blanks are skipped. A version of blanks only prints as nothing, since npos must not be
  // added to the pointer.
  const size_t version = r.builderVersion.find_first_not_of(' ');
  out += Format("Builder version: %s\n", version == std::string::npos ? "" : r.builderVersion.c_str() + version);
  out += Format("Banks:           %zu of $%X bytes (logical $%X), %s order\n", r.banks.size(), r.bankSize,
                r.bankSizeLogical, r.reversed ? "reversed" : "natural");
  out += Format("Image size:      $%X used of $%X\n", r.imageEnd, r.imageSize);
  out += Format("Warnings:        %zu\n", r.warnings.size());

  out += "\nBanks\n";
  // One flag per column, true for right-aligned; a flag too few would drop the last column.
  Table banks{{true, true, true, true, true, true}, {}, {}};
  banks.Add({"Bank", "Size", "Usable", "Used", "Free", "Full"});
  for (const ReportBank& b : r.banks) {
    // A bank without usable bytes shows 0 % instead of dividing by zero.
    const uint64_t permille = b.usable ? uint64_t{b.used} * 1000 / b.usable : 0;
    banks.Add({Format("%u", b.bank), Hex(b.size, 4), Hex(b.usable, 4), Hex(b.used, 4), Hex(b.free, 4),
               Format("%u.%u %%", static_cast<unsigned>(permille / 10), static_cast<unsigned>(permille % 10))});
  }
  out += banks.Render();

  out += "\nItems\n";
  Table items{{false, true, false, true, true, true, false}, {}, {}};
  items.Add({"Item", "Entry", "Name", "Offset", "Bank-Offs", "Size", "Map colour"});
  for (const ReportItem& item : r.items) {
    std::string name;
    if (item.kind == ReportItemKind::kProgram) {
      // The name is looked up by index, because the items are sorted by offset and their position
      // says nothing about the entry.
      for (const ReportEntry& e : r.entries)
        if (e.index == item.entry) name = e.name;
    }
    // With banks of $2000, image offset $5010 is shown as 02-1010. Without a bank size it is bank
    // 0 and the whole offset.
    const uint32_t bank = r.bankSize ? item.imageOffset / r.bankSize : 0;
    const uint32_t offset = r.bankSize ? item.imageOffset % r.bankSize : item.imageOffset;
    items.Add({ReportItemKindName(item.kind), item.entry >= 0 ? Format("%d", item.entry) : "-", name,
               Hex(item.imageOffset, 6), Format("%02X-%04X", bank, offset), Hex(item.size, 4),
               BankMapColourText(BankMapItemColour(item))});
  }
  out += items.Render();

  out += "\nPages\n";
  Table pages{{true, true, true, true, true, false}, {}, {}};
  pages.Add({"Page", "Offset", "Size", "Entries", "First", "Browser"});
  for (const ReportPage& p : r.pages)
    pages.Add({Format("%u/%u", p.number, p.count), Hex(p.imageOffset, 6), Hex(p.size, 4), Format("%u", p.entries),
               Format("%d", p.firstEntry), p.hasBrowser ? "yes" : "no"});
  out += pages.Render();

  out += "\nEntries\n";
  Table entries{{true, true, false, false, true, true, true, true, false, false, false, true, true, false},
                {},
                {}};
  entries.Add({"#", "Page", "Key", "Name", "Bank", "Offset", "Size", "Load", "Start", "Load type", "Mode",
               "ConfREG", "Config", "HW"});
  // `index` is a text so that the browser can show "FB" in place of a number. Both kinds of row
  // have to fill the 14 columns of the header in the same order, or the values end up under the
  // wrong titles.
  auto addEntry = [&](const ReportEntry& e, const std::string& index) {
    std::vector<std::string> help;
    for (const std::string& h : e.help) help.push_back("        ? " + h);
    if (e.isText) {
      entries.Add({index, Format("%u", e.page), "-", e.name, "-", "-", "-", "-", "-", "text line", "-", "-", "-",
                   "-"},
                  help);
      return;
    }
    entries.Add({index, Format("%u", e.page), e.hotkey.empty() ? "-" : e.hotkey, e.name, Format("%u", e.bank),
                 Hex(e.offset, 4), Hex(e.size, 4), Hex(e.loadAddr, 4), StartText(e), LoadModeName(e.loadMode),
                 CartModeName(CartModeOfConfig(e.config)), Hex(e.confReg, 2), Hex(e.config, 2),
                 SystemTypeName(e.hardware)},
                help);
  };
  if (r.browser) {
    // A copy, because the substitute name is meant for this table only and the report is not to
    // change.
    ReportEntry browser = *r.browser;
    if (browser.name.empty()) browser.name = "(file browser)";
    addEntry(browser, "FB");
  }
  for (const ReportEntry& e : r.entries) addEntry(e, Format("%d", e.index));
  out += entries.Render();
  return out;
}

}  // namespace zq
