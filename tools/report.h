// The report of a built image (zq-report): what the image reader finds in a
// raw image or in the builder's CRT file, as plain records — the cartridge,
// the banks with their free bytes, what fills them, the pages and every
// entry — and the checks that warn about entries that will not work as the
// user expects. The records are made in memory; the table, the JSON document
// (report_json.cpp) and the bank map (bank_map.cpp) are written from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_order.h"
#include "image_format/image_reader.h"

namespace zq {

// An address range of the computer, both ends included.
struct AddressRange {
  uint32_t first;
  uint32_t last;
};

// The C64 RAM the menu uses while it starts an entry, up to the hand-over:
// the entry's fields at $02A7-$02BC, the code that switches banks at
// $0334-$03FF and the zero-page cells $FB-$FE (the STARTUP_ ranges of
// image/assets/menus/c64_menu.inc; a test checks them against each other).
// A program loaded over it is damaged before it runs.
inline constexpr AddressRange kMenuStartupRam[] = {{0x02A7, 0x02BC}, {0x0334, 0x03FF}, {0x00FB, 0x00FE}};
// The same for the 264 menus: the entry's fields and the code that
// switches the ROMs in the tape buffer $0333-$03F2, TXTTAB and VARTAB
// $2B-$2E, the copy pointers $33/$34 and $3B/$3C (the STARTUP_ ranges of
// image/assets/menus/264_menu.inc).
inline constexpr AddressRange kMenuStartupRam264[] = {
    {0x0333, 0x03F2}, {0x002B, 0x002E}, {0x0033, 0x0034}, {0x003B, 0x003C}};
// The same for the C128 menus: for a C128 program the entry's fields and
// the RAM code at $0200-$02A1; for a C64 program what the start routine of
// C64 mode clears or holds, zero page from $02 and $0200-$03FF (the
// STARTUP_ ranges of image/assets/menus/c128_menu.inc).
inline constexpr AddressRange kMenuStartupRam128[] = {{0x0200, 0x02A1}};
inline constexpr AddressRange kMenuStartupRam128C64[] = {{0x0002, 0x00FF}, {0x0200, 0x03FF}};

// Characters a text line of the menu has on screen; control codes take no
// room.
inline constexpr uint32_t kTextLineSlot = 20;

// A bank more than this share full (in per cent) draws a warning when later
// banks hold entries.
inline constexpr uint32_t kBankFullPercent = 95;

// What fills a stretch of the banks.
enum class ReportItemKind : uint8_t { kLoader, kVectors, kMenu, kBrowser, kProgram };

// One item stored in the image. The runs step over the hole and the bank
// tail of the cartridges that have them, as the builder stored the item.
struct ReportItem {
  ReportItemKind kind = ReportItemKind::kLoader;
  int32_t entry = -1;        // the entry's index for a program, else -1
  int32_t program = -1;      // for a program: its number among the programs, from 0
  uint32_t imageOffset = 0;  // first byte, physical image offset
  uint32_t size = 0;         // bytes stored
  std::vector<ImageRun> runs;
};

// One bank of the image.
struct ReportBank {
  uint32_t bank = 0;
  uint32_t size = 0;    // physical bytes of the bank in the image
  uint32_t usable = 0;  // bytes the builder may fill (without hole and tail)
  uint32_t used = 0;    // of the usable bytes, those an item takes
  uint32_t free = 0;    // usable - used
};

// One menu page.
struct ReportPage {
  uint32_t number = 0;       // from 1
  uint32_t count = 0;        // pages the header announces
  uint32_t imageOffset = 0;  // of the page header
  uint32_t size = 0;         // distance to the next page header
  uint32_t entries = 0;      // entry records (the browser record not counted)
  bool hasBrowser = false;
  int32_t firstEntry = 0;    // index of the page's first entry
};

// One entry record, decoded. Texts are ASCII as a menu description writes
// them: control codes by their names ("{white}"), other codes the reader
// cannot print as ".".
struct ReportEntry {
  int32_t index = 0;          // over all pages, from 0; -1 for the file browser
  uint32_t page = 0;          // page number, from 1
  bool isText = false;        // a text line: no program, load type 0
  std::string name;
  std::vector<std::string> help;
  std::string hotkey;         // the key's character or name ("Pound"); empty for none
  uint32_t screenLength = 0;  // characters the name takes on screen
  uint32_t recordOffset = 0;  // of the record in the image
  uint8_t recordSize = 0;
  uint8_t confReg = 0;
  uint32_t size = 0;          // program bytes; 0 for none
  uint16_t loadAddr = 0;
  uint8_t startMode = 0;
  uint16_t startAddr = 0;
  uint32_t bank = 0;
  uint32_t offset = 0;        // in its bank, physical bytes
  uint32_t imageOffset = 0;
  uint8_t helpCount = 0;
  uint8_t loadMode = 0;
  uint8_t config = 0;         // ConfZQR, the config byte
  uint8_t hardware = 0;       // $40 C64, $80 C128, $10 264
  uint8_t keyCode = 0;
  uint8_t keyAlt = 0;
  bool cbm80 = false;         // the program's bytes 4-8 hold C3 C2 CD 38 30
};

// The checks, each a kind of warning.
enum class ReportCheck : uint8_t {
  kNoCbm80, kStartupRam, kIoArea, kScreen, kBasicStart, kSysOutside, kSameHotkey, kLineTooLong, kBankFull
};

struct ReportWarning {
  ReportCheck check = ReportCheck::kNoCbm80;
  int32_t entry = -1;   // index of the entry it concerns
  std::string message;  // one line without its newline
};

// Everything the report shows.
struct Report {
  std::string fileName;
  bool fromCrt = false;        // the file was a CRT file
  uint32_t fileSize = 0;       // bytes of the file
  uint32_t imageSize = 0;      // bytes of the raw image (for a CRT file: of its packets)
  uint32_t imageEnd = 0;       // physical offset behind the last stored byte
  int32_t cartType = 0;
  std::string cartName;        // long name, "-" for a code without one
  std::string imageType;       // the short name the page headers carry
  std::string builderVersion;  // as the page headers carry it (" V1.16")
  int32_t system = 0;          // 64, 128 or 16; 0 unknown
  uint32_t bankSize = 0;       // physical
  uint32_t bankSizeLogical = 0;
  // Where the builder may store bytes within a bank (bank offsets): below
  // `windowEnd`, except the hole from `holeStart` up to `holeEnd` (none
  // when they are equal).
  uint32_t windowEnd = 0;
  uint32_t holeStart = 0;
  uint32_t holeEnd = 0;
  bool reversed = false;       // the file holds its banks in reverse order
  std::vector<ReportBank> banks;
  std::vector<ReportItem> items;  // by image offset
  std::vector<ReportPage> pages;
  std::optional<ReportEntry> browser;
  std::vector<ReportEntry> entries;
  std::vector<ReportWarning> warnings;
};

// Fills `out` from a reader on which ImageRead (or ImageReadBuf) succeeded:
// pages, entries, the items in the banks and the banks' free bytes. The
// checks are not run. 0, or -2 when there is no memory.
[[nodiscard]] int ReportFromReader(const ImageReader& reader, Report& out);

// Runs every check over the records and replaces `report.warnings` with what
// they find, in entry order, the bank check last. Never fails.
void ReportCheckAll(Report& report);

// The text an image holds for a name or help line (PETSCII), as the report
// shows it.
std::string ReportText(std::string_view petscii);

// The name of a hotkey from the record's key code and second code: the key
// character ("A", "1") or its name ("Pound", "ArrowUp"); empty when the
// codes are 0 or name no key of the alphabet.
std::string ReportHotkeyName(uint8_t keyCode, uint8_t keyAlt);

// The short name of a check as the JSON document carries it ("no-cbm80").
const char* ReportCheckName(ReportCheck check);
// The name of an item kind ("loader", "vectors", "menu", "browser", "program").
const char* ReportItemKindName(ReportItemKind kind);

// Reads a file's bytes as an image: a CRT file (of any computer) is first
// turned back into the raw image; then the image reader reads it, and the
// records are made and checked. `fileName` names the data in messages.
// 0; the image reader's code when it cannot read the image (it has printed
// its messages); -1 a CRT file without packet data ("error reading CRT file:
// %s" on the error stream); -2 no memory.
[[nodiscard]] int ReportReadBuf(const std::string& fileName, std::vector<uint8_t> bytes, Report& out);

// The report as the aligned table the tool prints. Never fails.
std::string ReportTable(const Report& report);

// The report as one JSON document (report_json.cpp), indented by two
// blanks, ending with a newline. Never fails.
std::string ReportJson(const Report& report);

}  // namespace zq
