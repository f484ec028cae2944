// Writers of single program files from a ZQF package: PRG, P00, BIN, CRT.
// Each creates (or replaces) exactly one file, never leaving a partial one.
#pragma once

#include <string>

#include "formats/zqf.h"

namespace zq {

[[nodiscard]] int WritePrgFile(const ZqfRecord& record, const ZqfChip& package, const std::string& path);
[[nodiscard]] int WriteP00File(const ZqfRecord& record, const ZqfChip& package, const std::string& path);
[[nodiscard]] int WriteBinFile(const ZqfRecord& record, const ZqfChip& package, const std::string& path);
[[nodiscard]] int WriteCrtFile(const ZqfRecord& record, const ZqfChip& package, const std::string& path);

}  // namespace zq
