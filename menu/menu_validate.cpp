/*
 * Walks the rows of a menu description and builds the entry list from them. MenuValidate hands
 * each row to MenuParseRow, whose result steers what follows: 0 loads the file, checks the entry
 * and appends the node, kRowText appends the node as it stands, and the other positive results
 * leave it for the next row. Row order matters, because help rows go to the entry before them and
 * colour rows change shared settings as they are met. The first error ends the walk, with the
 * entries appended so far still in the list.
 */
#include "menu/menu_validate.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/number.h"
#include "core/verbosity.h"
#include "formats/program_loader.h"
#include "menu/control_codes.h"
#include "menu/hotkeys.h"
#include "menu/palette.h"

namespace zq {
namespace {

// Column 2, in matching order.
constexpr EntryTypeKeyword kEntryTypeKeywords[] = {
    {"8K", kEntry8K, TypeMatch::kWhole},
    {"16K", kEntry16K, TypeMatch::kWhole},
    {"32K", kEntry32K, TypeMatch::kWhole},
    {"UltiMax", kEntryUltimax, TypeMatch::kWhole},
    {"PRG", kEntryPrg, TypeMatch::kWhole},
    {"BAS2", kEntryBas2, TypeMatch::kWhole},
    {"BAS3", kEntryBas3, TypeMatch::kWhole},
    {"BAS7", kEntryBas7, TypeMatch::kWhole},
    {"BAS", kEntryBas, TypeMatch::kWhole},
    {"BIN", kEntryBin, TypeMatch::kWhole},
    {"CRT", kEntryCrt, TypeMatch::kWhole},
    {"ZQF", kEntryZqf, TypeMatch::kWhole},
    {"BLK", kEntryBlk, TypeMatch::kPrefixAddress},
    {"!", kEntryBlk, TypeMatch::kPrefixAddress},
    {"---", kEntryFromFile, TypeMatch::kPrefix},
};

// Column 4, in matching order.
constexpr StartKeyword kStartKeywords[] = {
    {"RESET", kStartReset, kLoadNone, false, false},
    {"RESET128", kStartReset, kLoadNone, true, false},
    {"RUN", kStartRun, kLoadNone, false, false},
    {"READY", kStartBasic, kLoadNone, false, false},
    {"ROM", kStartReset, kLoadZqRom, false, false},
    {"ROMX", kStartReset, kLoadZqXrom, false, false},
    {"ZRAM", kStartNone, kLoadZqRam, false, false},
    {"RAM", kStartReset, kLoadRam, false, false},
    {"SYS", kStartSys, kLoadNone, false, true},
    {"SYS128", kStartSys, kLoadNone, true, true},
};

// Messages for the codes of the system-variable line parser.
struct SysVarMessage {
  int code;
  // Printed with the context text and the code as arguments; the texts in the table use only the
  // first.
  const char* format;
};
constexpr SysVarMessage kSysVarMessages[] = {
    {-1, "%s, unknown identifier.\n"},
    {-2, "%s, missing assign char '='.\n"},
    {-3, "%s, value expected.\n"},
    {-5, "%s, missing tren char ':'.\n"},
};
constexpr char kSysVarContext[] = "error in CSV-file: parsing SYS Vars";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

// Prints the row error, with the row at verbosity 3 or more.
int RowError(const CsvRow& row, int code, const char* message) {
  Err(0, "%s", message);
  if (Verbosity() >= 3) CsvRowDump(row);
  return code;
}

// The largest colour value of a computer: the VIC's 16 colours; the TED's
// colour bytes (luminance in bits 6-4, hue in bits 3-0, bit 7 the flash of
// a character colour), of which the page header keeps one byte.
struct ColourRange {
  int32_t system;
  uint16_t max;
  const char* computer;
};
constexpr ColourRange kColourRanges[] = {
    {kSystemC64, 15, "C64"}, {kSystemC128, 15, "C128"}, {kSystem264, 255, "C16/Plus/4"}};

// A colour the row set beyond what the computer shows is refused: the menu
// would show another colour. -2 after the message, else 0.
int CheckColours(const std::array<uint16_t, kColourCount>& before, int32_t system) {
  // The first row, the C64's, is the fallback for a system that the table does not list.
  const ColourRange* range = &kColourRanges[0];
  for (const ColourRange& r : kColourRanges)
    if (r.system == system) range = &r;
  for (const SysVarName& var : SysVarTable()) {
    const uint16_t value = Colour(var.id);
    // A colour that the row left unchanged passes whatever its value, so only the row that set it
    // is blamed. On a C64 a new value of 16 is refused, while the 264 range accepts it.
    if (value == before[var.id] || value <= range->max) continue;
    Err(0, "error: colour %s=%u is out of range: the %s's colours are 0 to %u\n", var.name,
        static_cast<unsigned>(value), range->computer, static_cast<unsigned>(range->max));
    return -2;
  }
  return 0;
}

int ParseSysVarRow(const CsvRow& row, int32_t system) {
  std::array<uint16_t, kColourCount> before{};
  // The colours are copied before the first field is parsed, because CheckColours finds what this
  // row changed by comparing against them.
  for (int id = 0; id < kColourCount; ++id) before[id] = Colour(static_cast<ColourId>(id));
  for (size_t i = 0; i < row.fields.size(); ++i) {
    std::string_view cursor = row.fields[i];
    // MenuParseRow comes here only when the first field starts with "=", so there is a character
    // to remove. Later fields carry no such mark and are parsed whole.
    if (i == 0) cursor.remove_prefix(1);  // the "="
    const int rc = SysVarParseLine(cursor);
    if (rc == 0) continue;
    const char* format = "%s, code %d\n";
    for (const SysVarMessage& m : kSysVarMessages)
      if (m.code == rc) format = m.format;
    Err(0, format, kSysVarContext, rc);
    return -2;
  }
  // Runs after all fields, so a colour set twice in one row is judged by its last value.
  if (CheckColours(before, system) != 0) return -2;
  return kRowNothing;
}

int ParseHelpLine(const CsvRow& row, FPropList& entries, FPropNode* previous) {
  // The pointer is null after a text line, even when program entries exist further up.
  if (!previous)
    return RowError(row, -2, "error in CSV-file: help lines must appear after a valid menu entry\n");
  // A negative count makes the row count for nothing, without a message.
  if (previous->helpCount < 0) return kRowNothing;
  // The menu shows three help lines: a fourth would be lost without a word.
  if (previous->helpCount >= kHelpLinesMax) {
    Err(0, "error: the entry \"%s\" has more than %d help lines; the menu shows %d\n", previous->name.c_str(),
        static_cast<int>(kHelpLinesMax), static_cast<int>(kHelpLinesMax));
    return -2;
  }
  const std::string text = row.fields[0].substr(1, kHelpLineMax);
  // The checks above keep the index from 0 to kHelpLinesMax - 1. Lines that came with the file are
  // already counted, so a file that brought two leaves room for one row here.
  previous->help[static_cast<size_t>(previous->helpCount)] = text;
  ++previous->helpCount;
  Err(3, "### -- HELP line: %s\n", text.c_str());
  entries.hasHelpLines = 1;
  return kRowNothing;
}

int ParseTextLine(CsvRow& row, FPropNode& node) {
  // Drops the "!" and cuts the text before it is encoded, so the limit applies to the characters
  // as written, with control codes still spelled out in braces.
  const std::string text = row.fields[0].substr(1, kTextLineMax);
  std::string encoded = text;
  (void)CtrlCharEncode(encoded);  // always 0
  // A name in braces that is no control code would show as "[name]".
  const size_t open = encoded.find('{');
  // Looks at what is left after encoding, so a brace pair found here was not replaced. An opening
  // brace with no closing one behind it is kept as plain text.
  if (open != std::string::npos) {
    const size_t close = encoded.find('}', open);
    if (close != std::string::npos) {
      Err(0, "error: unknown control code %s in a text line\n", encoded.substr(open, close - open + 1).c_str());
      return -2;
    }
  }
  Err(5, "### -- TEXT line: %s\n", text.c_str());
  node.name = encoded;
  node.hasName = true;
  node.textSize = static_cast<int32_t>(encoded.size()) + 1;
  node.helpCount = 0;
  node.csvRow = &row;
  node.entryType = kEntryText;
  node.loadMode = kLoadNone;
  return kRowText;
}

const EntryTypeKeyword* FindEntryType(std::string_view text, uint16_t& blkAddr) {
  for (const EntryTypeKeyword& k : kEntryTypeKeywords) {
    const std::string_view keyword = k.keyword;
    const bool hit = k.match == TypeMatch::kWhole ? EqualsNoCase(text, keyword)
                                                  : StartsWithNoCase(text, keyword);
    if (!hit) continue;
    // The rest of the column is the address: "BLK32768" passes "32768" on. For the other keywords
    // blkAddr keeps the caller's value.
    if (k.match == TypeMatch::kPrefixAddress)
      blkAddr = static_cast<uint16_t>(NumberValue(text.substr(keyword.size())));
    return &k;
  }
  return nullptr;
}

// The number after a SYS keyword: present, from 1 to $FFFF, nothing but
// blanks behind it (a bare "SYS" or "SYS C000" would start at $0000).
bool ValidSysAddress(std::string_view column, std::string_view keyword) {
  const std::string_view rest = column.substr(keyword.size());
  const ParsedNumber n = ParseNumber(rest);
  // The upper limit is needed because FindStartKeyword has already cast the number to 16 bits:
  // 65536 would have become 0 there.
  if (n.consumed == 0 || n.value < 1 || n.value > 0xFFFF) return false;
  for (char c : rest.substr(n.consumed))
    if (static_cast<unsigned char>(c) > 0x20) return false;
  return true;
}

const StartKeyword* FindStartKeyword(std::string_view text, uint16_t& sysAddr) {
  for (const StartKeyword& k : kStartKeywords) {
    // A keyword must be followed by a blank or the end, so "SYS128" does not stop at the "SYS" row
    // although that comes first, and "SYS49152" matches nothing. Text after a keyword without an
    // address is ignored: "RUN x" counts as "RUN".
    if (!MatchKeyword(text, k.keyword)) continue;
    if (k.address) sysAddr = static_cast<uint16_t>(NumberValue(text.substr(std::string_view(k.keyword).size())));
    return &k;
  }
  return nullptr;
}

// Points at the row a refusal came from: "FILE:LINE: refused: ROW" on the
// error stream, FILE being the menu description `csvFileName`. Returns `rc`.
int Refused(const std::string& csvFileName, const CsvRow& row, int rc) {
  Err(0, "%s: refused: %s\n", CsvRowPlace(csvFileName, row).c_str(), CsvRowText(row).c_str());
  return rc;
}

}  // namespace

std::span<const EntryTypeKeyword> EntryTypeKeywordTable() { return kEntryTypeKeywords; }
std::span<const StartKeyword> StartKeywordTable() { return kStartKeywords; }

int MenuValidate(CsvList& csvList, const BuildSettings& settings, const CartTypeInfo& cart, FPropList& entries) {
  const std::string& csvFileName = settings.csvFileName;
  std::unique_ptr<FPropNode> node;  // filled by the rows until it is appended
  FPropNode* previous = nullptr;
  int index = 0;
  for (CsvRow* row = csvList.head; row; row = row->next, ++index) {
    // A node is made only when the last one was moved into the list. Headings, comments, help
    // lines and F1 rows do not write to it, so the next row can take it over unchanged.
    if (!node && (FPropNodeNew(settings.systemType, node) != 0 || !node)) {
      Err(0, "error creating FP node\n");
      return -9;
    }
    int rc = MenuParseRow(*row, index, settings.systemType, entries, *node, previous);
    if (rc < 0) return Refused(csvFileName, *row, rc);
    if (rc == 0) {
      // A result of 0 means that the row has 3 or 4 fields, so the index is valid.
      const std::string& file = row->fields[2];
      // Cleared so that an error left by an earlier call is not reported as the reason for this
      // file.
      errno = 0;
      rc = FPropReadFile(file, *node);
      // Saved at once, since the printing below may change errno.
      const int reason = errno;
      if (rc != 0) {
        Err(0, "error accessing file: <%s>   (rc=%d)\n", file.c_str(), rc);
        if (Verbosity() >= 3) CsvRowDump(*row);
        // Only -99 is explained with the system's error text, or with ENOENT when errno stayed 0.
        // Other codes point at the row, and the caller gets -6 either way.
        if (rc == -99)
          Err(0, "%s: cannot open %s: %s\n", CsvRowPlace(csvFileName, *row).c_str(), file.c_str(),
              std::strerror(reason != 0 ? reason : ENOENT));
        else
          (void)Refused(csvFileName, *row, rc);
        return -6;
      }
      // Must follow FPropReadFile, because the check needs the loaded file.
      rc = MenuVerifyEntry(cart, *row, *node);
      if (rc != 0) return Refused(csvFileName, *row, rc);
      // Help lines that come with the file (a ZQF module) count like "?"
      // rows: the page header must announce them, or the menu shows none.
      if (node->helpCount > 0) entries.hasHelpLines = 1;
      // Taken before the move, after which node no longer holds the entry.
      FPropNode* added = node.get();
      FPropListAdd(entries, std::move(node));
      entries.lastEntry = added;
      previous = added;
    } else if (rc == kRowText) {
      node->csvRow = row;
      FPropListAdd(entries, std::move(node));
      // lastEntry stays set, so a help row after a text line still reaches ParseHelpLine and gets
      // the message about its placement, not the one about columns.
      previous = nullptr;
    }
  }
  return 0;
}

int MenuParseRow(CsvRow& row, int index, int32_t systemType, FPropList& entries, FPropNode& node,
                 FPropNode* previous) {
  // The first row is skipped unread, whatever it contains.
  if (index == 0) return kRowHeading;
  if (row.fields.empty())
    return RowError(row, -2, "error in CSV-file: each line must have 3 or 4 columns\n");
  const std::string& first = row.fields[0];
  const char lead = first.empty() ? '\0' : first[0];
  if (lead == '#') return kRowNothing;
  // Stands before the column count check, because a system-variable row may have any number of
  // fields.
  if (lead == '=') return ParseSysVarRow(row, systemType);
  // Only a single-column row is a help line; with 3 or 4 columns, a leading "?" or "!" is part of
  // an entry name. Before the first program entry a help row falls through to the column count
  // error.
  if (row.fields.size() == 1 && lead == '?' && entries.lastEntry) return ParseHelpLine(row, entries, previous);
  if (row.fields.size() == 1 && lead == '!') return ParseTextLine(row, node);
  if (row.fields.size() != 3 && row.fields.size() != 4)
    return RowError(row, -2, "error in CSV-file: each line must have 3 or 4 columns\n");

  int rc = MenuParseName(row, entries, node);
  // An F1 row must leave here: its "---" is also a column 2 keyword and would otherwise make a
  // program entry.
  if (rc != 0) return rc;

  std::string_view type = row.fields[1];
  uint8_t flag1 = 1;
  if (!type.empty() && type.front() == '|') {
    type.remove_prefix(1);
    flag1 = 0;
  }
  uint16_t blkAddr = 0;
  const EntryTypeKeyword* entryType = FindEntryType(type, blkAddr);
  if (!entryType)
    return RowError(row, -4,
                    "error in CSV-file: column 2 must one of: 8K, 16K, UltiMax, CRT, ZQF, BIN, BLK, BAS, "
                    "BAS2, BAS3, BAS7 or PRG\n");

  // These values stay when column 4 is absent, and the defaults of the entry type are filled in
  // later by way of MenuVerifyEntry.
  int32_t startMode = kStartNone, loadMode = kLoadNone;
  uint16_t sysAddr = 0;
  if (row.fields.size() == 4) {
    const StartKeyword* start = FindStartKeyword(row.fields[3], sysAddr);
    if (!start)
      return RowError(row, -5, "error in CSV-file: column 4 must one of: READY, RESET, RUN, ROM, ROMX or SYS\n");
    if (start->address && !ValidSysAddress(row.fields[3], start->keyword)) {
      Err(0, "error: SYS needs an address from 1 to $FFFF: %s\n", row.fields[3].c_str());
      return -5;
    }
    startMode = start->startMode;
    loadMode = start->loadMode;
    if (start->c128Mode) node.c128Mode = 1;
  }

  // Written only after every column was accepted, and before MenuValidate passes the node to
  // FPropReadFile and MenuVerifyEntry.
  node.config = 0xC0;
  node.entryType = entryType->entryType;
  node.fileKind = kFilePrg;
  node.cartMode = kCartOff;
  node.startMode = startMode;
  node.loadMode = loadMode;
  node.sysAddr = sysAddr;
  node.blkAddr = blkAddr;
  node.flag1 = flag1;
  return 0;
}

int MenuParseName(CsvRow& row, FPropList& entries, FPropNode& node) {
  if (row.fields.empty()) return -9;
  std::string& column1 = row.fields[0];
  // Column 1 matches in any letter case, but column 2 must match exactly. With another value
  // there, "F1" is an ordinary entry name.
  if (EqualsNoCase(column1, "F1") && row.fields.size() >= 2) {
    if (row.fields[1] == "---") {
      entries.fbMode = 1;
      return kRowF1;
    }
    if (row.fields[1] == "FB1") {
      entries.fbMode = 2;
      return kRowF1;
    }
  }

  size_t nameStart = 0;
  if (!column1.empty() && column1.front() == '{') {
    const size_t close = column1.find('}', 1);
    if (close == std::string::npos) {
      Err(0, "error: missing key delimiter ...  %s\n", column1.c_str());
      return -9;
    }
    // A view into column1, so it has to be used before the resize below. For "{A}Game", close is
    // 2, the key text is "A" and the name starts at 3.
    const std::string_view keyText = std::string_view(column1).substr(1, close - 1);
    if (keyText.empty()) {
      Err(0, "error: missing key (len is 0) ...\n");
      return -9;
    }
    HotKey key;
    const int rc = keyText.size() == 1 ? KeyFromChar(key, static_cast<uint8_t>(keyText.front()))
                                       : KeyFromName(key, keyText);
    // The key functions have already printed the message.
    if (rc != 0) return -9;
    node.keyLabel = key.label;
    node.keyAlt = key.alt;
    node.keyCode = key.code;
    nameStart = close + 1;
  }

  // The name is shortened in the row itself, where later listings read it.
  if (column1.size() - nameStart > kEntryNameMax) column1.resize(nameStart + kEntryNameMax);
  // The hotkey does not count towards the limit: "{A}" with a 20-character name leaves 3 + 17 = 20
  // characters in the row, and the name is the last 17. An empty name is accepted.
  node.name = column1.substr(nameStart);
  node.hasName = true;
  // Counts one more than the characters, as for text lines: 18 for a name of full length.
  node.textSize = static_cast<int32_t>(node.name.size()) + 1;
  return 0;
}

}  // namespace zq
