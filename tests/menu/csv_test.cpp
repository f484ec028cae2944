/*
 * Pins down how menu description text becomes rows of fields: quoting, trimming, cut-offs and
 * return codes. The table cases pass their text through Parse, and RowsOf then flattens the linked
 * rows into nested vectors, so that one comparison covers a whole input. One test calls the field
 * reader directly to see where it leaves its cursor. The file tests use real paths and also check
 * the messages on stderr.
 */
#include "menu/csv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A failed parse is recorded but does not stop the test, so the result can still be null; the
// table test asserts on it before dereferencing.
std::unique_ptr<zq::CsvList> Parse(const std::string& text) {
  std::unique_ptr<zq::CsvList> list;
  EXPECT_EQ(zq::CsvParseBuf(zqtest::Bytes(text), list), 0);
  return list;
}

// Follows the next pointers from head, and checks on the way that each row's stored fieldCount
// agrees with its vector.
Rows RowsOf(const zq::CsvList& list) {
  Rows rows;
  for (const zq::CsvRow* row = list.head; row; row = row->next) {
    EXPECT_EQ(row->fieldCount, static_cast<int32_t>(row->fields.size()));
    rows.push_back(row->fields);
  }
  return rows;
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// The upper end is excluded: Numbered(0, 64) ends with "63".
std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> fields;
  for (int i = from; i < to; ++i) fields.push_back(std::to_string(i));
  return fields;
}

// Adds no quotes, so the fields must not hold a separator themselves.
std::string Joined(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? ";" : "") + fields[i];
  return line;
}

struct FieldCase {
  const char* name;
  std::string input;
  Rows rows;
};

// 100 + 1 + 100 + 1 + 98 makes 300 characters before the line feed. The expected first row ends
// after 53 of the c's, at character 255, and the other 45 start a new row.
const std::string kLine300 = Repeat('a', 100) + ";" + Repeat('b', 100) + ";" + Repeat('c', 98) + "\n";

// Must stay below kLine300, which it copies during initialisation. Inputs with a NUL byte pass
// their length, as a string built from the bare literal would end at the NUL.
const FieldCase kFieldCases[] = {
    {"plain", "a;b;c\n", {{"a", "b", "c"}}},
    {"blanks around unquoted fields", " a ;\t b  ; c\n", {{"a", "b", "c"}}},
    {"blanks inside an unquoted field stay", "a b;c  d\n", {{"a b", "c  d"}}},
    {"empty field between separators", "a;;b\n", {{"a", "", "b"}}},
    {"trailing separator gives an empty last field", "a;b;\n", {{"a", "b", ""}}},
    {"lone separator", ";\n", {{"", ""}}},
    {"quoted separator", "\"x;y\";z\n", {{"x;y", "z"}}},
    {"doubled quote inside quotes", "\"a\"\"b\";c\n", {{"a\"b", "c"}}},
    {"doubled quote right after the opening quote", "\"\"\"a\"\n", {{"\"a"}}},
    {"two quotes only", "\"\";x\n", {{"", "x"}}},
    {"three closing quotes lose the literal quote", "\"ab\"\"\"\n", {{"ab"}}},
    {"text after the closing quote is dropped", "\"ab\" cd;e\n", {{"ab", "e"}}},
    {"blanks inside quotes stay", "\"  a b  \";c\n", {{"  a b  ", "c"}}},
    {"quote inside an unquoted field is a character", "a\"b;c\"\"d\n", {{"a\"b", "c\"\"d"}}},
    {"unterminated quotes run to the line end", "\"abc;d\n", {{"abc;d\n"}}},
    {"CR LF trimmed from an unquoted last field", "a;b\r\n", {{"a", "b"}}},
    {"blank lines make no rows", "\n \t\r\n a\n\n", {{"a"}}},
    {"last line without line feed", "a\nb;c", {{"a"}, {"b", "c"}}},
    {"empty input", "", {}},
    {"300-character line is two lines",
     kLine300,
     {{Repeat('a', 100), Repeat('b', 100), Repeat('c', 53)}, {Repeat('c', 45)}}},
    {"70 fields give 64", Joined(Numbered(0, 70)) + "\n", {Numbered(0, 64)}},
    {"field over 160 characters is cut", Repeat('y', 200) + ";z\n", {{Repeat('y', 160), "z"}}},
    {"quoted field over 160 characters is cut",
     "\"" + Repeat('q', 170) + "\";z\n",
     {{Repeat('q', 160), "z"}}},
    {"NUL byte ends the line's text", std::string("ab\0;cd\nef\n", 10), {{"ab"}, {"ef"}}},
    {"NUL byte inside quotes", std::string("\"ab\0\";x\n", 8), {{"ab"}}},
};

TEST(CsvFields, Table) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    auto list = Parse(c.input);
    ASSERT_TRUE(list);
    EXPECT_EQ(RowsOf(*list), c.rows);
    EXPECT_EQ(list->count, static_cast<int32_t>(c.rows.size()));
    EXPECT_EQ(list->rows, list->count);
  }
}

// The cursor stops on the separator rather than after it, so the caller can tell another field
// from the end of the line. Unterminated quotes use up the whole input and still return 0.
TEST(CsvFields, ReadFieldReportsTextAfterClosingQuote) {
  struct {
    const char* input;
    int result;
    const char* rest;  // where the cursor is left
  } cases[] = {
      {"\"ab\" cd;e", 5, ";e"},
      {"\"ab\" ;e", 5, ";e"},  // a space counts as well
      {"\"ab\"\t\r\n", 0, ""},
      {"ab;e", 0, ";e"},
      {"\"a;b", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::string_view cursor = c.input;
    std::string field;
    EXPECT_EQ(zq::CsvReadField(cursor, field), c.result);
    EXPECT_EQ(cursor, c.rest);
  }
}

TEST(CsvList, ColumnsAndStatusFollowTheFirstRow) {
  auto same = Parse("a;b\nc;d\n");
  EXPECT_EQ(same->cols, 2);
  EXPECT_EQ(same->status, 0u);

  // The blank first line makes no row, so the column count comes from "a;b;c". The one-field row
  // "d" sets the status, and the matching row after it does not clear it.
  auto mixed = Parse("\na;b;c\nd\ne;f;g\n");
  EXPECT_EQ(mixed->cols, 3);
  EXPECT_EQ(mixed->status, 1u);
  EXPECT_EQ(mixed->rows, 3);
}

TEST(CsvFile, ReadsFileAndReportsMissingOne) {
  zqtest::TempDir dir;
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File\r\n{A}Alpha;PRG;a.prg;RUN\r\n");
  std::unique_ptr<zq::CsvList> list;
  ASSERT_EQ(zq::CsvReadFile(dir.File("menu.csv"), list), 0);
  EXPECT_EQ(RowsOf(*list), (Rows{{"Name", "Type", "File"}, {"{A}Alpha", "PRG", "a.prg", "RUN"}}));

  // Only one stderr capture can be open at a time; reading it back closes it, so each failing call
  // gets its own pair.
  testing::internal::CaptureStderr();
  std::unique_ptr<zq::CsvList> none;
  EXPECT_EQ(zq::CsvReadFile(dir.File("absent.csv"), none), -3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "** file not found: " + dir.File("absent.csv") + "\n" + dir.File("absent.csv") +
                ": cannot open the menu description: No such file or directory\n");

  // A directory opens but cannot be read: that is no empty menu.
  testing::internal::CaptureStderr();
  EXPECT_EQ(zq::CsvReadFile(dir.Path(), none), -9);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "** error reading file\n");
}

// Endless input stops at the bound, unread beyond it; a FIFO without a
// writer reads as an empty file instead of waiting.
TEST(CsvFile, EndlessInputStopsAtItsBoundAndAFifoNeverWaits) {
  zqtest::TempDir dir;
  std::unique_ptr<zq::CsvList> list;
  testing::internal::CaptureStderr();
  // The size limit returns the same -9 as a failed read, so the message is what tells them apart.
  EXPECT_EQ(zq::CsvReadFile("/dev/zero", list), -9);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "/dev/zero: larger than any menu description (" + std::to_string(16 * 1024 * 1024) + " bytes)\n");

  ASSERT_EQ(::mkfifo(dir.File("fifo.csv").c_str(), 0600), 0);
  // Success here comes with a list that has no rows, not a null one, which the next line relies
  // on.
  ASSERT_EQ(zq::CsvReadFile(dir.File("fifo.csv"), list), 0);
  EXPECT_EQ(RowsOf(*list), Rows{});
}

}  // namespace
