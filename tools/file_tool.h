// The file tool (-f info, -F dump) over ZQF, CRT, P00 and image files.
#pragma once

#include <optional>
#include <string>

namespace zq {

struct ImageReader;

// Shows what `fileName` holds; in dump mode (toolMode other than 1) a ZQF
// file is also converted, package by package, into P00 and PRG files (load
// mode C64 RAM) or BIN and CRT files (any other), in `dumpDir` when it is
// present and not empty (a missing one is made, MakeDumpFolder; -14 when it
// cannot be). Returns 0, or non-zero when a failure was reported:
// the file cannot be opened or read, an image or file whose contents cannot
// be parsed, an output file that could not be written (the program then ends
// with exit code 1). A file of no known kind is an
// answer ("-- unknown file type --"), not a failure.
[[nodiscard]] int FileTool(const std::string& fileName, const std::optional<std::string>& dumpDir,
                           int toolMode);

// The parts of the tool, each over the whole file in `reader.data`.
// 0, or -8 the data is not a readable ZQF file.
[[nodiscard]] int ZqfInfo(const ImageReader& reader);
// 0; -8 not a readable ZQF file; -2 an output file could not be written (the
// writer has reported it; later files are not written).
[[nodiscard]] int ZqfDump(const ImageReader& reader);
// 0, or -3 the CRT data cannot be parsed.
[[nodiscard]] int CrtInfo(const ImageReader& reader);
// 0, or -3 the P00 data cannot be parsed (also when it holds no load address).
[[nodiscard]] int P00Info(const ImageReader& reader);
// Prints the overview of an image that ImageRead has read. Returns 0.
int ImageInfo(const ImageReader& reader);

}  // namespace zq
