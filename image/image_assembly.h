// Lays out the image, encodes the menu block, reports, checks the size and
// writes the raw image and the CRT file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/fprop.h"

namespace zq {

struct MenuBlockInfo;
struct MenuPage;

// Builds the menu, assembles the image and writes both output files.
// 0, or the failure code of a step: -8 or -9 from the menu block; -2 for
// loader, menu and file browser that do not fit in front of the programs
// (past 64K, or past $3FFA on EasyFlash, or into the hole of a bank), for an
// image too big for the cartridge, a writer that cannot be opened or an
// output file that cannot be written; -9 for a block that cannot be
// written. Every failure is reported on the error stream; nothing replaces
// an existing output file unless the build succeeds.
[[nodiscard]] int BuildMenuBlock(FPropList& list);

// The physical image offset at which the node's program starts, not below
// `position`: ROM programs are aligned in the banks. May change the node's
// loadMode (a ROM program above 8K runs as ZQ ROM) and effectiveSize (an
// Ultimax ROM program below 8K takes 8K).
uint32_t PlaceProgram(const FPropList& list, FPropNode& node, uint32_t position);

// Writes the 67-byte page header of `page` at `out` (exactly 67 bytes).
void WritePageHeader(const FPropList& list, const MenuBlockInfo& info, const MenuPage& page, bool hasBrowser,
                     MutableBytes out);

// The page indicator text of page `number` of `count` (at most 18 bytes).
std::vector<uint8_t> PageIndicator(unsigned number, unsigned count);

// The image-size line of the report for `imageSize` bytes.
std::string ImageSizeLine(int32_t cartType, uint32_t imageSize, uint32_t romSizeSet);

}  // namespace zq
