// The computers the machine can be. Each has its row of operations
// (machine/model.h) and its key table (machine/chips/keyboard.h).
#pragma once

#include <cstdint>

namespace zq::machine {

enum class Model : uint8_t { kC64, kC128, k264 };

}  // namespace zq::machine
