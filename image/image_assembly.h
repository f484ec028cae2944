// Lays out the image, encodes the menu block, reports, checks the size and
// writes the raw image and the CRT file.
#pragma once

#include <cstdint>
#include <string>

#include "carts/cart_types.h"
#include "core/fprop.h"
#include "image/loader_code.h"
#include "image/menu_pages.h"

namespace zq {

// Lays the image out: splits the entries into menu pages, fixes the offsets
// of menu block, file browser and programs, encodes the pages and entry
// records while placing every program in the banks (the entries get their
// places), prints the image report and refuses an image larger than the
// cartridge. Reads the settings, the build's cartridge (its row and the
// geometry the loader completed) and the loader code of ReadLoaderCode and
// ReadFbCode; the result is `placed`.
// 0, or the failure code of a step: -8 or -9 from the menu block; -2 for
// loader, menu and file browser that do not fit in front of the programs
// (past 64K, or past $3FFA on EasyFlash, or into the hole of a bank) and
// for an image too big for the cartridge. Every failure is reported on the
// error stream.
[[nodiscard]] int PlaceImage(const BuildSettings& settings, const BuildCart& cart, FPropList& entries,
                             const LoaderCode& code, PlacedImage& placed);

// Writes the image that PlaceImage laid out into the bank buffer (loader,
// menu block, file browser, EasyFlash vectors, programs) and from there into
// the raw image and the CRT file of the settings.
// 0; -2 a writer that cannot be opened or an output file that cannot be
// written; -9 a block that cannot be written. Every failure is reported on
// the error stream; nothing replaces an existing output file unless both
// are complete.
[[nodiscard]] int WriteImage(const BuildSettings& settings, const BuildCart& cart, const FPropList& entries,
                             const LoaderCode& code, const PlacedImage& placed);

// The image-size line of the report for `imageSize` bytes on the cartridge
// type `cart`.
std::string ImageSizeLine(const CartTypeInfo& cart, uint32_t imageSize, uint32_t romSizeSet);

}  // namespace zq
