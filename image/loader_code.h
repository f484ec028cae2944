// The loader and file-browser code of a build, and the loader header check.
#pragma once

#include "driver/byte_order.h"
#include "driver/fprop.h"
#include "image/cart_types.h"

namespace zq {

// 0, the non-zero result of FPropSetContent, or kResultFatal after a
// reported fatal error (C128 property block missing or of another type).
[[nodiscard]] int ReadLoaderCode(FPropList& list);
[[nodiscard]] int ReadFbCode(FPropList& list);

// 0 a loader header was found (system, offsMagic, cartProp set as ROM
// offsets), 1 none, -95 malformed. Never reads outside `rom`.
[[nodiscard]] int CartPropGetHeader(CartProp& record, Bytes rom);

}  // namespace zq
