// zq-preview: boots a menu image on the machine and writes each page of its
// menu as the screen shows it.
//
//   zq-preview FILE.crt [--page N] [--png DIR] [--text] [--ansi] [--chargen FILE] [--roms DIR]
//
// The image boots until its menu waits for a key (menu_run.h); page 1 is
// written, then F7 is typed for each further page. The image must be one
// zq-report reads: the image reader reads it as the report does, and the
// number of pages is that of the chain of its page headers; an image the
// reader refuses is refused with its messages.
//
// --page N        write page N only (the pages before it are still turned)
// --png DIR       page-1.png, page-2.png, ... in DIR (created when missing)
// --text          the 25 lines as UTF-8 text on standard output
// --ansi          the same with 24-bit colour escape codes
// --chargen FILE  a character ROM image (4096 bytes: the upper-case/graphics
//                 set, then the lower/upper set) for the glyphs of the PNG
//                 files instead of the preview's own set
// --roms DIR      the computers' own ROMs from the ROM set in DIR
//                 (machine/rom_set.h) instead of the machine's stand-in
//                 ROMs, and their character ROM's glyphs for the PNG files
//                 (unless --chargen names another)
//
// Without --png, --text or --ansi the pages go to standard output, with
// --ansi when it is a terminal and --text otherwise. When more than one
// page is written to standard output, each begins with a line
// "== page N of M ==".
#pragma once

#include <cstdint>
#include <string>

#include "core/byte_order.h"

namespace zq::preview {

inline constexpr uint64_t kBootCycles = 30'000'000;  // about 30 s of a PAL C64
inline constexpr uint64_t kPageCycles = 10'000'000;  // for each page turn

// Runs the command line; returns the exit code: 0 after writing the pages;
// 1 for a usage error, a file that cannot be read, a character ROM image
// of another size than 4096 bytes, an image of a computer the machine does
// not model, one the image reader refuses, one that does not come up with
// its menu (or a page) in time, or an output that cannot be written. Each
// failure is one line on the error stream, "zq-preview: no menu:
// undocumented opcode $02 at $0812" say (the image reader's messages come
// before its line).
[[nodiscard]] int PreviewMain(int argc, char** argv);

// The number of menu pages of a CRT file named `fileName`, read as zq-report
// reads it (ImageReadAny: the packets as the raw image, the loader, the
// chain of page headers, every record): the pages of the chain. 0; the
// image reader's code when it refuses the image (its messages on the error
// stream, never on standard output; -9 no memory), -2 no memory for the
// reader; `pages` is then 1.
[[nodiscard]] int PreviewPageCount(Bytes crtFile, const std::string& fileName, int& pages);

}  // namespace zq::preview
