// The menu description of a dumped image: the rows that build the same image
// again from the ZQF files the dumper wrote (zq-builder -m DIR/menu.csv with
// the options its comment names).
#pragma once

#include <string>
#include <vector>

namespace zq {

struct ImageReader;

// The text of the menu description of a read image. `files` holds, by entry
// index, the path of the ZQF file written for the entry (empty: none was
// written). Rows in the order of the image: the heading, a comment with the
// command line that rebuilds the image, the colour line of the page header,
// every text line (control codes by name) and every entry (its hotkey in
// braces, its name, type ZQF, its file, its start keyword; its help lines,
// which its ZQF file holds, as comments), and the browser row. Never fails.
std::string DumpMenuText(const ImageReader& reader, const std::vector<std::string>& files);

// Writes DumpMenuText to `path` unless a file of that name exists (a menu
// description of the user's is never replaced). 0 written; 1 not written
// because the file exists (said on the error stream); -2 it cannot be
// written (reported with the system's reason).
[[nodiscard]] int DumpMenuWrite(const ImageReader& reader, const std::vector<std::string>& files,
                                const std::string& path);

}  // namespace zq
