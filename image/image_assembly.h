// Lays out the image, encodes the menu block, reports, checks the size and
// writes the raw image and the CRT file.
#pragma once

#include "driver/fprop.h"

namespace zq {

// 0, or the failure code of a step (-8, -9 menu block; -2 too big or an
// output file; -9 a block that cannot be written).
[[nodiscard]] int BuildMenuBlock(FPropList& list);

}  // namespace zq
