// Writers of single program files from a ZQF package: PRG, P00, BIN, CRT.
// Each takes the record (module name, config byte), one of its packages and
// the output path, and creates (or replaces) exactly one file through an
// OutputFile: a failed write leaves no partial file and the earlier file
// intact. The record and the package are only read. Messages go to the
// error stream (not at a negative verbosity).
#pragma once

#include <string>

#include "formats/zqf.h"

namespace zq {

// The load address (low byte first), then the data.
// Returns 0, or -2 the file cannot be created or written.
[[nodiscard]] int WritePrgFile(const ZqfRecord& record, const ZqfChip& package, const std::string& path);

// The 26-byte P00 header for the module name, the load address, the data.
// Returns 0, or -2 the file cannot be created or written.
[[nodiscard]] int WriteP00File(const ZqfRecord& record, const ZqfChip& package, const std::string& path);

// The data only. Returns 0, or -2 the file cannot be created or written.
[[nodiscard]] int WriteBinFile(const ZqfRecord& record, const ZqfChip& package, const std::string& path);

// A C64 CRT file with one FLASH packet in bank 0 holding the data; kind and
// load address follow bits 7-6 of the record's config byte. Returns 0; -4 the
// CRT header cannot be created; -2 the file cannot be created or written, or
// the packet cannot be made (also for a package above 65535 bytes, which a
// CRT packet cannot hold).
[[nodiscard]] int WriteCrtFile(const ZqfRecord& record, const ZqfChip& package, const std::string& path);

}  // namespace zq
