// The C128's function ROM cartridges: the ROM in the internal socket (U36)
// and the boards of the expansion port the builder writes C128 images for.
//
// A C128 CRT file cannot tell its board: the builder writes hardware type 0
// for MegaBit-128 (both revisions) and for F-ROM 128, and type 4 for ZQ-2 128
// and MagicDesk 128 (formats/crt_hardware.h), always with revision 0. The
// machine takes the board from the loader in the image instead: the loader's
// cartridge property block names the cartridge type it is made for
// (formats/loader_layout.h). A caller can name the board itself.
//
// The boards (registers as the loaders use them):
// - F-ROM 128: a plain 16K or 32K ROM in the internal socket, low half at
//   $8000, high half at $C000. No register.
// - MegaBit-128: 32K banks as the external function ROM, up to 32. The bank
//   register's place is the project's own choice (the reference does not
//   give it): a write to $D700-$D7FF while the external high ROM covers
//   $D000-$DFFF (CR bits 5-4 = 10 and bit 0 = 1) sets the bank (bits 4-0);
//   the RAM underneath is written as well. On revision 0 that page gives no
//   ROM data (the hole the builder leaves at $D700-$D7FF; it reads as open
//   bus); revision 1 reads its ROM there. $FF00-$FFFF of every bank is the
//   tail the MMU's registers cover. Bank 0 after a hardware reset.
// - ZQ-2 128: the ZQ-2 board (machine/cartridge.h, CartCreateZq2For128).
// - MagicDesk 128: 16K banks as the external low ROM, up to 64; any access
//   to $DE00-$DEFF, a read included, latches the data bus into the bank
//   register (bits 5-0; a read latches the open-bus value $FF). Bank 0 after
//   a hardware reset.
// The function ROM boards release /EXROM and /GAME as their CRT header says
// (the builder writes both released): that is what lets the C128 start in
// its own mode. In C64 mode their ROM is out of reach.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/byte_order.h"
#include "formats/crt.h"
#include "machine/cartridge.h"

namespace zq::machine {

// The boards; kAuto: chosen from the image's loader.
enum class C128Cart : uint8_t { kAuto, kFRom128, kMegaBit128, kMegaBit128R1, kZq2_128, kMagicDesk128 };

struct C128CartInfo {
  C128Cart id;
  const char* name;     // as CartState::model gives it
  const char* option;   // the runner's --cart value
  int32_t cartType;     // the loader's cartridge type (carts/cart_types.h)
  CrtBoard board;       // the board type of its CRT file
  bool internal;        // the internal socket U36
};
std::span<const C128CartInfo> C128Carts();
// The row of `id` (kAuto has none: null), of a --cart value, or the first row
// of a loader's cartridge type.
const C128CartInfo* FindC128Cart(C128Cart id);
const C128CartInfo* FindC128CartOption(const char* option);
const C128CartInfo* FindC128CartForType(int32_t cartType);

// The cartridge type named by the loader at the start of `lowRom` (the 16K
// the computer sees at $8000 in bank 0): its C128 header ("CBM128", or the
// short "CBM" form) gives the property block, whose type byte is returned;
// -1 when the bytes hold no such header or block. Bounded: reads only
// inside `lowRom`.
int32_t C128LoaderCartType(Bytes lowRom);

// Builds the board `id` (not kAuto) from a parsed C128 CRT file. 0;
// kCartBadChip for a packet of another size, place or bank than the board
// holds; -9 no memory.
[[nodiscard]] int C128CartCreate(const CrtHeader& crt, C128Cart id, std::unique_ptr<Cartridge>& out);
// Picks the board of a parsed C128 CRT file: `id`, or with kAuto the one
// its loader names, within the boards of the file's type. The row, or null
// (kCartNoLoader) when kAuto finds none.
const C128CartInfo* C128CartFor(const CrtHeader& crt, C128Cart id);

// The internal socket's ROM from a raw image of 16K or 32K (copied).
// 0, or kCartBadChip for another size.
[[nodiscard]] int C128InternalRomCreate(Bytes rom, std::unique_ptr<Cartridge>& out);

}  // namespace zq::machine
