// The parsed menu description: the rows of ";"-separated fields that the
// menu description reader (menu/csv.h) makes and every later step points
// into. Records only; the reader owns the parsing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/list.h"

namespace zq {

// One non-blank line: 1 to 64 fields. Validation keeps pointers to rows and
// may shorten a field in place (an entry name); the texts are never moved.
struct CsvRow {
  CsvRow* next = nullptr;
  int32_t fieldCount = 0;
  std::vector<std::string> fields;
  int32_t line = 0;  // the line of the file it was read from, from 1 (0: not from a file)
};

struct CsvList : ListHead<CsvRow> {
  int32_t rows = 0;     // rows added (equals count)
  int32_t cols = 0;     // field count of the first row
  uint32_t status = 0;  // bit 0: a row with another field count than the first
};

}  // namespace zq
