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
#include "menu/entry_rules.h"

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

// The tables in their matching order.
std::span<const EntryTypeKeyword> EntryTypeKeywordTable();
std::span<const StartKeyword> StartKeywordTable();

// Walks the rows of `csvList` in order and appends an FPropNode for every
// program entry (its file loaded and checked against the entry rules and
// the build's cartridge type `cart`) and text line to `entries`; also sets
// `lastEntry`, `fbMode` and `hasHelpLines` of the entries and applies
// system-variable lines. Of the settings it reads the computer and the menu
// description's name (for the messages). The entries own the nodes; they
// point to their rows, which must live as long as the entries. Entry names
// are shortened in the rows themselves. Returns 0, or the first error: -2
// (column count, help line placement, system-variable line), -4 (column 2),
// -5 (column 4, a failed entry check), -6 (the file of column 3 cannot be
// loaded, reported as "error accessing file: <%s>   (rc=%d)\n"), -9 (hotkey
// error).
[[nodiscard]] int MenuValidate(CsvList& csvList, const BuildSettings& settings, const CartTypeInfo& cart,
                               FPropList& entries);

// Gives one row its meaning for a build for the computer `systemType`.
// `index` counts rows from 0; `previous` is the last program entry appended
// since the last text line, or null; help lines are stored into it. Returns
// 0 a program entry was parsed into `node`; kRowNothing, kRowHeading, kRowF1,
// kRowText (a text line in `node`); or -2, -4, -5, -9 after printing the
// error on the error stream.
[[nodiscard]] int MenuParseRow(CsvRow& row, int index, int32_t systemType, FPropList& entries, FPropNode& node,
                               FPropNode* previous);

// Column 1 of a program row: the F1 row, a hotkey in braces, the name (cut
// to 17 characters in the row's own text). Returns 0, kRowF1 (the row
// chooses the file browser of `entries` and makes no entry), or -9 (a hotkey
// error, reported on the error stream).
[[nodiscard]] int MenuParseName(CsvRow& row, FPropList& entries, FPropNode& node);

// True when `text` begins with `keyword` (any letter case) and the character
// after it is the end of the text or a character up to 0x20.
bool MatchKeyword(std::string_view text, std::string_view keyword);

}  // namespace zq
