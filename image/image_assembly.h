// Lays out the image, encodes the menu block, reports, checks the size and
// writes the raw image and the CRT file.
#pragma once

#include <cstdint>
#include <string>

#include "core/fprop.h"

namespace zq {

// Builds the menu, assembles the image and writes both output files.
// 0, or the failure code of a step: -8 or -9 from the menu block; -2 for
// loader, menu and file browser that do not fit in front of the programs
// (past 64K, or past $3FFA on EasyFlash, or into the hole of a bank), for an
// image too big for the cartridge, a writer that cannot be opened or an
// output file that cannot be written; -9 for a block that cannot be
// written. Every failure is reported on the error stream; nothing replaces
// an existing output file unless the build succeeds.
[[nodiscard]] int BuildMenuBlock(FPropList& list);

// The image-size line of the report for `imageSize` bytes.
std::string ImageSizeLine(int32_t cartType, uint32_t imageSize, uint32_t romSizeSet);

}  // namespace zq
