// The C64's cartridge boards, each built from a parsed CRT file: 0,
// kCartBadChip for a packet the board cannot hold, kCartNoModel (CreateZq)
// for a hardware type that is no ZQ board.
#pragma once

#include <memory>

#include "formats/crt.h"
#include "machine/cartridge.h"

namespace zq::machine {

[[nodiscard]] int CreateGeneric(const CrtHeader& crt, std::unique_ptr<Cartridge>& out);
[[nodiscard]] int CreateMagicDesk(const CrtHeader& crt, std::unique_ptr<Cartridge>& out);
[[nodiscard]] int CreateEasyFlash(const CrtHeader& crt, std::unique_ptr<Cartridge>& out);
[[nodiscard]] int CreateHucky64(const CrtHeader& crt, std::unique_ptr<Cartridge>& out);  // both revisions
[[nodiscard]] int CreateZq(const CrtHeader& crt, std::unique_ptr<Cartridge>& out);       // ZQ-1, ZQ-1.5, ZQ-2

}  // namespace zq::machine
