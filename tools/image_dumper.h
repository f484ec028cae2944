// The image dumper (-d numbered, -e named after the entries): reads a raw
// image and writes one ZQF file per menu entry that carries a program.
#pragma once

#include <optional>
#include <string>

namespace zq {

struct ImageReader;
struct ImageEntry;

// Reads `imageFile` (a raw image, or a CRT file of the builder read back
// into one), prints every entry and writes the ZQF files into `dumpDir`
// (absent or empty: the current directory), which it creates when it is
// missing; namingMode 2 puts the entry name into the file names, any other
// value numbers them only. Then it writes menu.csv beside them
// (tools/dump_menu.h), the menu description that builds the image again.
// Returns 0 when every program entry was written; -2 no memory for the
// reader; the result of ImageRead when the image cannot be read (nothing is
// written then; kResultFatal without the invalid-image line); -14 the dump
// folder cannot be created (reported with the system's reason; nothing is
// written); otherwise the code
// of the first entry that could not be dumped (the other entries are still
// written). Every failure has been reported when it returns; the driver turns
// non-zero into exit code 1.
[[nodiscard]] int ImageDump(const std::string& imageFile, const std::optional<std::string>& dumpDir,
                            int namingMode);

// Writes the ZQF file of one entry of a read image. 0 written, or nothing to
// write (no program); -11 the record or the package cannot be created (also
// for programs shorter than 16 bytes); -99 no memory for the program; -90 the
// program runs past the end of the image; -12 the package cannot be added;
// -13 the file cannot be written.
// No file, or the old file unchanged, remains after a failure.
// `written` (may be null) gets the path of the file written, else stays.
[[nodiscard]] int ImageDumpEntry(ImageReader& reader, const ImageEntry& entry, std::string* written = nullptr);

}  // namespace zq
