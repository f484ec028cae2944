// zq-report on a file of arbitrary bytes, in memory: a CRT file is turned
// back into its raw image, the image reader walks page headers and entry
// records whose offsets and sizes come from the file, and the report makes
// its records, runs its checks and writes the table, the JSON document and
// the bank map (drawn and encoded as PNG).
//   input: the file's bytes (a raw image or a CRT file)
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/verbosity.h"
#include "fuzz_support.h"
#include "tools/bank_map.h"
#include "tools/report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqfuzz::QuietStdout();
  zq::SetVerbosity(0);
  zq::Report report;
  if (zq::ReportReadBuf("fuzz.bin", std::vector<uint8_t>(data, data + size), report) != 0) return 0;

  // The records agree with their counts and lie inside the image.
  size_t announced = 0;
  for (const zq::ReportPage& page : report.pages) announced += page.entries;
  zqfuzz::Check(announced == report.entries.size(), "entries differ from what the pages announce");
  for (size_t i = 0; i < report.entries.size(); ++i)
    zqfuzz::Check(report.entries[i].index == static_cast<int32_t>(i), "entry numbered out of order");
  for (const zq::ReportBank& bank : report.banks)
    zqfuzz::Check(bank.used <= bank.usable && bank.free == bank.usable - bank.used && bank.usable <= bank.size,
                  "bank bytes do not add up");
  for (const zq::ReportItem& item : report.items)
    for (const zq::ImageRun& run : item.runs)
      zqfuzz::Check(uint64_t{run.offset} + run.size <= report.imageSize, "item outside the image");
  for (const zq::ReportWarning& w : report.warnings)
    zqfuzz::Check(w.entry >= 0 && static_cast<size_t>(w.entry) < report.entries.size(), "warning without entry");

  const std::string table = zq::ReportTable(report);
  zqfuzz::Touch(reinterpret_cast<const uint8_t*>(table.data()), table.size());
  const std::string json = zq::ReportJson(report);
  zqfuzz::Check(nlohmann::json::accept(json), "the JSON document does not parse");

  zq::BankMapPicture picture;
  zq::BankMapDraw(report, picture);
  zqfuzz::Check(picture.rgb.size() == size_t{picture.width} * picture.height * 3, "picture size");
  std::vector<uint8_t> png;
  zqfuzz::Check(zq::BankMapEncodePng(picture, png) == 0 && !png.empty(), "bank map not encoded");
  return 0;
}
