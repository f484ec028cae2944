// The placement rule of programs in the banks, used while the menu block
// is encoded.
#pragma once

#include <cstdint>

#include "core/fprop.h"

namespace zq {

// The physical image offset at which the node's program starts, not below
// `position`: ROM programs are aligned in the banks of `geometry`. May
// change the node's loadMode (a ROM program above 8K runs as ZQ ROM) and
// effectiveSize (an Ultimax ROM program below 8K takes 8K).
uint32_t PlaceProgram(const CartProp& geometry, FPropNode& node, uint32_t position);

}  // namespace zq
