// Loading a program file into a menu entry: classification, load address,
// the cartridge settings of CRT and ZQF files, and the entry's content.
#pragma once

#include <string>

#include "core/fprop.h"

namespace zq {

// Reads the file at `path` whole and classifies it into `node`: fileName,
// fileSize, fileKind (P00, CRT, ZQF, PRG or raw block), loadAddr, cartMode;
// for a CRT file crtKind; for a ZQF file its config byte, flags, system,
// start and load settings, help lines, (when the entry has none) its name,
// packageCount and the first package's bytes as contentCopy. Except for ZQF
// files, the node gets the file's bytes as fileData.
// Returns 0; -99 the file cannot be opened (no message); -3 not a regular
// file (a device, a FIFO, a directory), too short or malformed (shorter than 16 bytes, a P00 file shorter than 32 bytes or of
// 64K or more, a P00 or CRT header rejected, a CRT file shorter than 96
// bytes); -8 not an allowed CRT file (hardware type not 0, or not 8K, 16K
// or Ultimax) or an unreadable ZQF file; -9 read or memory failure. Every
// failure but -99 prints its message on the error stream. Fields set before
// a failure keep their values; a buffer not read completely is dropped.
[[nodiscard]] int FPropReadFile(const std::string& path, FPropNode& node);

// Turns the loaded file into the entry's content (a view into fileData or
// into the node's contentCopy) with the start and load defaults its file
// kind carries (a CRT file RESET and ZQ RAM, a P00 file RUN). The entry
// type's and cartridge type's defaults follow in EntrySetContent
// (menu/entry_rules.h).
// Returns 0; -3 a CRT file that cannot be parsed (message on the error
// stream; nothing is changed); -2 content shorter than 3 bytes (message on
// standard output; the content, sizes and the file kind's defaults are set).
// A ZQF file without a package or a P00 file that cannot be parsed is
// reported on standard output and goes on with an empty content (and so
// ends with -2).
[[nodiscard]] int FPropSetContent(FPropNode& node);

}  // namespace zq
