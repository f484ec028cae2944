// The menu description reader: lines of ";"-separated fields, with double
// quotes honoured, into a list of rows. It knows nothing of what the fields
// mean.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/fprop.h"

namespace zq {

// One non-blank line: 1 to 64 fields.
struct CsvRow {
  CsvRow* next = nullptr;
  int32_t fieldCount = 0;
  std::vector<std::string> fields;
};

struct CsvList : ListHead<CsvRow> {
  int32_t rows = 0;
  int32_t cols = 0;
  uint32_t status = 0;  // bit 0: a row with another field count than the first
};

}  // namespace zq

namespace zq {

// Reads the menu description at `name`. 0, -3 (cannot open; reported with
// "** file not found: %s\n"), -2 (a row cannot be created).
[[nodiscard]] int CsvReadFile(const std::string& name, std::unique_ptr<CsvList>& out);
[[nodiscard]] int CsvParse(std::FILE* stream, std::unique_ptr<CsvList>& out);
int CsvListDump(const CsvList& list);
int CsvRowDump(const CsvRow& row);

}  // namespace zq
