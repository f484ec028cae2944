// Loading a program file into a menu entry: classification, load address,
// the cartridge settings of CRT and ZQF files, and the entry's content.
#pragma once

#include <string>

#include "driver/fprop.h"

namespace zq {

// Reads and classifies the file at `path` into `node`.
// 0, -99 cannot open, -3 too short or malformed, -8 not an allowed CRT/ZQF,
// -9 read or memory failure.
[[nodiscard]] int FPropReadFile(const std::string& path, FPropNode& node);

// Turns the loaded file into the entry's content and defaults.
// 0; -3 a CRT that cannot be parsed; -2 content shorter than 3 bytes.
[[nodiscard]] int FPropSetContent(const FPropList& list, FPropNode& node);

}  // namespace zq
