// The menu description reader on arbitrary text: the rows it makes must be a
// consistent list whatever the bytes, and the dumps must print them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/verbosity.h"
#include "fuzz_support.h"
#include "menu/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zq::SetVerbosity(0);
  std::unique_ptr<zq::CsvList> list;
  int rc = zq::CsvParseBuf(zqfuzz::Input(data, size), list);
  zqfuzz::Check(rc == 0, "CsvParseBuf failed on text that only needs memory");
  zqfuzz::Check(list != nullptr, "CsvParseBuf gave no list");

  int32_t walked = 0;
  for (const zq::CsvRow* row = list->head; row; row = row->next) {
    ++walked;
    zqfuzz::Check(row->fieldCount >= 1 && row->fieldCount <= static_cast<int32_t>(zq::kCsvFieldsMax),
                  "row field count outside 1..64");
    zqfuzz::Check(static_cast<size_t>(row->fieldCount) == row->fields.size(),
                  "fieldCount differs from the fields held");
    for (const std::string& field : row->fields) {
      // A field never spans line pieces, and a piece is at most 255 bytes.
      zqfuzz::Check(field.size() <= zq::kCsvPieceMax, "a field longer than a line piece");
    }
  }
  zqfuzz::Check(walked == list->count, "the row chain does not hold count rows");
  zqfuzz::Check(list->rows == list->count, "rows differs from count");
  zqfuzz::Check(walked == 0 || list->cols == list->head->fieldCount, "cols is not the first row's");

  zq::CsvListDump(*list);
  return 0;
}
