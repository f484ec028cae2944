// The menu description reader: lines of ";"-separated fields, with double
// quotes honoured, into a list of rows. It knows nothing of what the fields
// mean.
//
// Limits: a line is read in pieces of at most 255 bytes (a longer line goes
// on as a line of its own); a row holds at most 64 fields; a field holds at
// most 160 characters (the rest of a longer field is dropped). A blank is any
// byte from 0x01 to 0x20. A NUL byte ends the text of its line: what follows
// it up to the line feed is not looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv_row.h"
#include "core/fprop.h"

namespace zq {

inline constexpr size_t kCsvPieceMax = 255;  // bytes of one line piece
inline constexpr size_t kCsvFieldsMax = 64;  // fields of one row
inline constexpr size_t kCsvFieldMax = 160;  // characters of one field

// The largest menu description read: a menu block holds at most 64K, and
// its description with file names, comments and options stays far below
// this; a device or an endless stream named as the menu description ends
// here instead of filling the memory.
inline constexpr size_t kMaxMenuDescription = 16 * 1024 * 1024;

// Reads the menu description at `name` (at most kMaxMenuDescription bytes;
// a FIFO without a writer reads as empty, never waits) into a new list in
// `out`. 0; -3 the file cannot be opened ("** file not found: %s\n" and the
// system's reason on the error stream); -9 the file cannot be read ("**
// error reading file\n") or is larger than kMaxMenuDescription; -2 a row
// cannot be created (reported by CsvParseBuf).
[[nodiscard]] int CsvReadFile(const std::string& name, std::unique_ptr<CsvList>& out);

// Parses a whole menu description held in memory: one row per non-blank
// line piece. 0, or -2 when the list or a row cannot be created (reported as
// "!! CsvListNew() :: rc=%d\n" on standard output, or "error in line %d:
// rc=%d\n" on the error stream with the 1-based piece number). On -2 `out`
// holds the rows read before the failure, or nothing.
[[nodiscard]] int CsvParseBuf(std::span<const uint8_t> data, std::unique_ptr<CsvList>& out);

// Creates an empty list. 0 (-2 is kept for a list that cannot be created).
[[nodiscard]] int CsvListNew(std::unique_ptr<CsvList>& out);

// Appends `row` (the list takes ownership), counts it in `rows`, takes the
// first row's field count as `cols` and sets status bit 0 for a row whose
// field count differs from it. Returns 0.
int CsvAddNode(CsvList& list, std::unique_ptr<CsvRow> row);

// Splits the line text at `cursor` into a row, consuming what it reads.
// 0 a row was made in `out`; 1 a blank line (no row); -2 the row cannot be
// created. Fields after the 64th are ignored.
[[nodiscard]] int CsvSplitLine(std::string_view& cursor, std::unique_ptr<CsvRow>& out);

// Reads one field from `cursor` into `out`, leaving the cursor on the ";"
// that ends it or at the end of the text. 0, or 5 when a character from 0x20
// up followed a closing quote (such characters are dropped; callers may
// ignore the result).
int CsvReadField(std::string_view& cursor, std::string& out);

// Creates a row of the given field texts (the row takes them over).
// 0, or -2 when `fields` is empty or holds more than 64 texts.
[[nodiscard]] int CsvRowNew(std::unique_ptr<CsvRow>& out, std::vector<std::string> fields);

// Advances `cursor` over blanks (bytes 0x01 to 0x20). Returns how many.
size_t SkipBlanks(std::string_view& cursor);

// Debug dumps on standard output. Return 0.
// "FILE:LINE" of a row, for messages that point at it.
std::string CsvRowPlace(const std::string& fileName, const CsvRow& row);
// A field as a menu description holds it: in double quotes (inner quotes
// doubled) when it holds ";", begins with '"' or begins or ends with a
// blank, else as it is; the reader gives the text back (but for a quoted
// text that ends in '"', whose last quote the reader drops).
std::string CsvField(const std::string& text);
// The row's fields joined by ";" again, each as CsvField writes it.
std::string CsvRowText(const CsvRow& row);

int CsvListDump(const CsvList& list);
int CsvRowDump(const CsvRow& row);

}  // namespace zq
