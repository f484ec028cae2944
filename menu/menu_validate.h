// Gives the rows of the menu description their meaning: headings, comments,
// system-variable lines, help and text lines, the F1 row and program entries,
// which become checked FPropNodes with their files loaded.
//
// A program row has 3 or 4 columns: the entry name (optionally preceded by a
// hotkey in braces), the entry type keyword (optionally preceded by "|"),
// the file name and an optional start keyword.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/fprop.h"
#include "menu/csv.h"

namespace zq {

// Results of MenuParseRow besides 0 (a program entry in the node) and the
// negative errors.
inline constexpr int kRowNothing = 1;   // comment, system-variable or help line
inline constexpr int kRowHeading = 2;   // the first row of the file
inline constexpr int kRowF1 = 3;        // an "F1" row choosing the file browser
inline constexpr int kRowText = 5;      // a text line in the node

inline constexpr size_t kEntryNameMax = 17;   // characters of an entry name
inline constexpr size_t kHelpLineMax = 40;    // characters of a help line
inline constexpr size_t kTextLineMax = 200;   // characters of a text line
inline constexpr int32_t kHelpLinesMax = 3;   // help lines per entry

// How a column-2 keyword is matched (any letter case).
enum class TypeMatch {
  kWhole,          // the whole text
  kPrefixAddress,  // the first characters, then an address (blkAddr)
  kPrefix,         // the first characters
};

struct EntryTypeKeyword {
  const char* keyword;
  int32_t entryType;
  TypeMatch match;
};

// A column-4 start keyword (matched with MatchKeyword) and what it sets.
struct StartKeyword {
  const char* keyword;
  int32_t startMode;
  int32_t loadMode;
  bool c128Mode;
  bool address;  // a number follows: sysAddr
};

// What MenuVerifyEntry checks for one entry type and file kind.
enum class EntryCheck {
  kNone,
  kRefuse,            // the file kind is not allowed
  kLoadAt8000,        // loadAddr 0 or $8000; becomes $8000
  kLoadAt8000OrC000,  // loadAddr $8000 or $C000; becomes $8000
  kCartMode,          // cartMode must be `value`
  kCrtMode,           // trace the CRT file's cartridge mode
  kZqfModule,         // trace the ZQF cartridge mode; a C128 module starts in C128 mode
  kOneFiler,          // the system: `value`, or 0 by the load address
};

// One row per entry type and group of file kinds; every pair of entry type
// (0 to 13) and file kind is in exactly one row. `message` is printed on the
// error stream when the check fails, with column 3 and the load address as
// its arguments; a kOneFiler row without message keeps the system instead.
struct EntryRule {
  int32_t entryType;
  uint32_t fileKinds;  // bit (1 << FileKind) per allowed kind
  EntryCheck check;
  int32_t value;
  const char* message;
};

// The load addresses that decide the system of a "PRG" or "BAS" entry.
struct LoadAddrSystem {
  uint16_t loadAddr;
  int32_t system;
};

// The tables in their matching order.
std::span<const EntryTypeKeyword> EntryTypeKeywordTable();
std::span<const StartKeyword> StartKeywordTable();
std::span<const EntryRule> EntryRuleTable();
std::span<const LoadAddrSystem> LoadAddrSystemTable();

// Walks the rows of `csvList` in order and appends an FPropNode for every
// program entry (its file loaded and checked) and text line to `list`; also
// sets `lastEntry`, `fbMode` and `hasHelpLines` of the list and applies
// system-variable lines. The list owns the nodes; they point to their rows,
// which must live as long as the list. Entry names are shortened in the
// rows themselves. Returns 0, or the first error: -2 (column count, help
// line placement, system-variable line), -4 (column 2), -5 (column 4, a
// failed entry check), -6 (the file of column 3 cannot be loaded, reported
// as "error accessing file: <%s>   (rc=%d)\n"), -9 (hotkey error).
[[nodiscard]] int MenuValidate(CsvList& csvList, FPropList& list);

// Gives one row its meaning. `index` counts rows from 0; `previous` is the
// last program entry appended since the last text line, or null; help lines
// are stored into it. Returns 0 a program entry was parsed into `node`;
// kRowNothing, kRowHeading, kRowF1, kRowText (a text line in `node`); or
// -2, -4, -5, -9 after printing the error on the error stream.
[[nodiscard]] int MenuParseRow(CsvRow& row, int index, FPropList& list, FPropNode& node,
                               FPropNode* previous);

// Column 1 of a program row: the F1 row, a hotkey in braces, the name (cut
// to 17 characters in the row's own text). Returns 0, kRowF1 (the row
// chooses the file browser and makes no entry), or -9 (a hotkey error,
// reported on the error stream).
[[nodiscard]] int MenuParseName(CsvRow& row, FPropList& list, FPropNode& node);

// Checks a program entry whose file FPropReadFile has loaded against its
// entry type, decides its system, gives it its content (FPropSetContent)
// and applies the Ultimax size rule. Returns 0, or -5 after printing the
// failure on the error stream (also when the content cannot be made, which
// FPropSetContent reports).
[[nodiscard]] int MenuVerifyEntry(FPropList& list, CsvRow& row, FPropNode& node);

// True when `text` begins with `keyword` (any letter case) and the character
// after it is the end of the text or a character up to 0x20.
bool MatchKeyword(std::string_view text, std::string_view keyword);

}  // namespace zq
