/*
 * Loads a semicolon-separated menu description whole and turns it into a list of rows. The file
 * reader passes its bytes to CsvParseBuf, which cuts line pieces, has each split into fields and
 * appends the row. Splitting and field reading share one string_view cursor that each step
 * shortens by what it consumed, so the next step starts where the last one stopped. The writing
 * helpers go the other way and quote a field where the reader would otherwise cut or trim it.
 */
#include "menu/csv.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/file_io.h"
#include "core/verbosity.h"

namespace zq {
namespace {

// Tab, CR and LF count as blanks, which is how the line end disappears from an unquoted last
// field. NUL does not, and the cast keeps bytes from 0x80 up from comparing as negative.
bool IsBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x01 && byte <= 0x20;
}

// Quote states of a field.
enum FieldState { kUnquoted = 0, kInQuotes = 1, kAfterQuote = 2 };

// The next line piece of `data` from `pos`: up to 255 bytes, ending after a
// line feed. Empty at the end of the data.
std::string_view NextPiece(std::string_view data, size_t& pos) {
  // Needs pos <= data.size(), or the subtraction wraps. A line of 300 bytes and its line feed
  // comes back as 255 and then 46 bytes, and CsvParseBuf counts both in its line numbers.
  const size_t rest = data.size() - pos;
  const size_t limit = rest < kCsvPieceMax ? rest : kCsvPieceMax;
  std::string_view window = data.substr(pos, limit);
  const size_t lf = window.find('\n');
  const size_t length = lf == std::string_view::npos ? limit : lf + 1;
  std::string_view piece = window.substr(0, length);
  pos += length;
  return piece;
}

}  // namespace

int CsvReadFile(const std::string& name, std::unique_ptr<CsvList>& out) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    // A directory opens but cannot be read: that is no empty menu.
    Err(0, "** error reading file\n");
    return -9;
  }
  std::vector<uint8_t> data;
  // Cleared so that a failure that sets no errno does not report a stale reason; it is copied
  // below before the first message, whose output could change it.
  errno = 0;
  const int rc = ReadFileAtMost(name, kMaxMenuDescription, data);
  if (rc == -99) {
    const int reason = errno;
    Err(0, "** file not found: %s\n", name.c_str());
    ErrSystemReason(name, "open the menu description", reason);
    return -3;
  }
  if (rc == kFileTooLarge) {
    Err(0, "%s: larger than any menu description (%zu bytes)\n", name.c_str(), kMaxMenuDescription);
    return -9;
  }
  if (rc != 0) {
    Err(0, "** error reading file\n");
    return -9;
  }
  return CsvParseBuf(data, out);
}

int CsvParseBuf(std::span<const uint8_t> data, std::unique_ptr<CsvList>& out) {
  std::unique_ptr<CsvList> list;
  int rc = CsvListNew(list);
  if (rc != 0) {
    Out(0, "!! CsvListNew() :: rc=%d\n", rc);
    return -2;
  }
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  int result = 0;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    std::string_view line = NextPiece(text, pos);
    ++lineNumber;
    // A NUL byte ends the line's text.
    const size_t nul = line.find('\0');
    // Shortens only this view. pos already stands behind the whole piece, so the next line starts
    // at its proper place.
    if (nul != std::string_view::npos) line = line.substr(0, nul);
    std::unique_ptr<CsvRow> row;
    rc = CsvSplitLine(line, row);
    // Only negative codes stop the parse. A blank piece gives 1, makes no row and still counts as
    // a line, so row->line matches the place in the file as long as no line exceeds a piece.
    if (rc < 0) {
      Err(0, "error in line %d: rc=%d\n", lineNumber, rc);
      result = -2;
      break;
    }
    if (rc == 0) {
      row->line = lineNumber;
      rc = CsvAddNode(*list, std::move(row));
      if (rc != 0) Out(0, "!! CsvAddNode() :: rc=%d\n", rc);
    }
  }
  out = std::move(list);
  return result;
}

int CsvListNew(std::unique_ptr<CsvList>& out) {
  out = std::make_unique<CsvList>();
  return 0;
}

int CsvAddNode(CsvList& list, std::unique_ptr<CsvRow> row) {
  // Taken now because the row is moved away by the insertion, while the count is still needed for
  // the column check.
  const int32_t fieldCount = row->fieldCount;
  ListInsert(list, std::move(row), -1);
  ++list.rows;
  if (list.rows == 1) {
    list.cols = fieldCount;
  } else if (fieldCount != list.cols) {
    // The bit stays set once a row differs; the row itself is kept in the list.
    list.status |= 1u;
  }
  return 0;
}

int CsvSplitLine(std::string_view& cursor, std::unique_ptr<CsvRow>& out) {
  SkipBlanks(cursor);
  if (cursor.empty()) return 1;
  std::vector<std::string> fields;
  for (;;) {
    std::string field;
    (void)CsvReadField(cursor, field);  // text after a closing quote is no error
    fields.push_back(std::move(field));
    // A ";" always promises another field, even at the end of the text: "a;b;" gives three fields,
    // the last one empty.
    if (cursor.empty() || cursor.front() != ';' || fields.size() >= kCsvFieldsMax) break;
    cursor.remove_prefix(1);
    // Lets a quote that follows blanks open a quoted field: in a; "b;c" the second field would
    // otherwise start with a blank and be cut at the inner semicolon.
    SkipBlanks(cursor);
  }
  return CsvRowNew(out, std::move(fields));
}

// Walks the text with a three-state machine. For "a""b";c the first quote opens, the one after a
// sets kAfterQuote, its partner stores a quote and reopens, and the one after b closes. The field
// is a"b and the cursor stays on the semicolon.
int CsvReadField(std::string_view& cursor, std::string& out) {
  // The field keeps at most 160 characters: the rest of a longer field is
  // read (its quotes still count) but not stored.
  std::string stored;
  auto store = [&stored](char c) {
    if (stored.size() < kCsvFieldMax) stored.push_back(c);
  };
  int state = kUnquoted;
  int result = 0;
  char previous = 0;
  size_t pos = 0;
  if (pos < cursor.size() && cursor[pos] == '"') {
    state = kInQuotes;
    previous = '"';
    ++pos;
  }
  for (; pos < cursor.size(); ++pos) {
    const char c = cursor[pos];
    if (c == '"') {
      // While nothing is stored the state alone tells quotes apart: "" is an empty field, and
      // """x" reads as "x with one leading quote.
      if (stored.empty()) {
        if (state == kInQuotes) {
          state = kAfterQuote;
        } else if (state == kAfterQuote) {
          store('"');
          state = kInQuotes;
        }  // unquoted: dropped
      } else if (previous == '"' && state != kUnquoted) {
        // The second quote of a pair; forgetting it keeps a third quote
        // from pairing with it again.
        store('"');
        state = kInQuotes;
        previous = 0;
        continue;
      } else if (state == kInQuotes) {
        state = kAfterQuote;
      } else {
        store(c);
      }
    } else if (c == ';' && state != kInQuotes) {
      break;
    } else if (state == kAfterQuote) {
      // Control characters such as the CR and LF of the line end may follow a closing quote
      // without changing the result.
      if (static_cast<unsigned char>(c) >= 0x20) result = 5;
    } else {
      store(c);
    }
    previous = c;
  }
  cursor.remove_prefix(pos);

  if (state == kAfterQuote && !stored.empty() && stored.back() == '"') stored.pop_back();
  // Only unquoted text is trimmed; quotes are the way to keep blanks at either end of a field.
  if (state == kUnquoted) {
    size_t begin = 0, end = stored.size();
    while (begin < end && IsBlank(stored[begin])) ++begin;
    while (end > begin && IsBlank(stored[end - 1])) --end;
    stored = stored.substr(begin, end - begin);
  }
  out = std::move(stored);
  return result;
}

int CsvRowNew(std::unique_ptr<CsvRow>& out, std::vector<std::string> fields) {
  if (fields.empty() || fields.size() > kCsvFieldsMax) return -2;
  auto row = std::make_unique<CsvRow>();
  // Counted before the move, which may leave the source vector empty.
  row->fieldCount = static_cast<int32_t>(fields.size());
  row->fields = std::move(fields);
  out = std::move(row);
  return 0;
}

size_t SkipBlanks(std::string_view& cursor) {
  size_t n = 0;
  while (n < cursor.size() && IsBlank(cursor[n])) ++n;
  cursor.remove_prefix(n);
  return n;
}

int CsvListDump(const CsvList& list) {
  Out(0, "==== Dump of CSV List ====\n");
  Out(0, "count of rows:   %d\n", list.rows);
  Out(0, "count of cols:   %d\n", list.cols);
  Out(0, "list status:     %X\n", list.status);
  Out(0, "list count:      %d\n", list.count);
  for (const CsvRow* row = list.head; row; row = row->next) CsvRowDump(*row);
  return 0;
}

int CsvRowDump(const CsvRow& row) {
  Out(0, "---------------------\n");
  Out(0, "Node:            %p\n", static_cast<const void*>(&row));
  Out(0, "count of fields: %d\n", row.fieldCount);
  for (size_t i = 0; i < row.fields.size(); ++i) Out(0, "[%02d] = <%s>\n", static_cast<int>(i), row.fields[i].c_str());
  return 0;
}

std::string CsvRowPlace(const std::string& fileName, const CsvRow& row) {
  return fileName + ":" + std::to_string(row.line);
}

std::string CsvField(const std::string& text) {
  const bool blankEnd = !text.empty() && (static_cast<unsigned char>(text.front()) <= 0x20 ||
                                          static_cast<unsigned char>(text.back()) <= 0x20);
  // Inside an unquoted field a double quote is an ordinary character; only
  // a leading one opens quotes.
  if (!blankEnd && text.find(';') == std::string::npos && (text.empty() || text.front() != '"')) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // Doubling lets the reader tell an inner quote from the closing one: a;"b is written as
    // "a;""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvRowText(const CsvRow& row) {
  std::string text;
  for (size_t i = 0; i < row.fields.size(); ++i) {
    if (i) text += ';';
    text += CsvField(row.fields[i]);
  }
  return text;
}

}  // namespace zq
