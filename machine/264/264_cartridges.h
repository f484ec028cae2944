// The 264's cartridge boards, each built from a parsed CRT file: 0 or
// kCartBadChip for a packet the board cannot hold.
#pragma once

#include <memory>

#include "formats/crt.h"
#include "machine/cartridge.h"

namespace zq::machine {

[[nodiscard]] int CreateFunctionRom264(const CrtHeader& crt, std::unique_ptr<Cartridge>& out);
[[nodiscard]] int CreateMagicDesk264(const CrtHeader& crt, std::unique_ptr<Cartridge>& out);

}  // namespace zq::machine
