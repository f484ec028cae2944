// The 264 family (C16, Plus/4) in the machine: a 7501/8501 (the 6502
// instruction set, the core's CPU), 16K, 32K or 64K of RAM, the TED
// (machine/264/ted.h), the keyboard latch at $FD30, the ROM bank latch at
// $FDD0-$FDDF, the synthetic BASIC 3.5 and KERNAL (machine/264/264_rom.h)
// and one cartridge: a function ROM (the builder's F-ROM 264) in a slot of
// the caller's choice, or MagicDesk 264 in cartridge slot 1.
//
// Memory as the CPU sees it:
// - $0000-$7FFF RAM; with 16K or 32K fitted the RAM repeats every 16K or
//   32K (RAMTAS finds the size that way).
// - $8000-$FFFF with the ROMs on ($FF3E written): the low ROM picked by
//   bits 1-0 of the latch at $8000-$BFFF, the high ROM picked by bits 3-2
//   at $C000-$FFFF, each the system's (BASIC, KERNAL), the function ROM's
//   or a cartridge slot's; an empty slot reads $FF. $FC00-$FCFF is the
//   KERNAL's in every configuration. With RAM on ($FF3F): RAM.
// - $FD00-$FF3F is I/O in either case: $FD30-$FD3F the keyboard latch,
//   $FDD0-$FDDF the bank latch (the address written picks, the data does
//   not matter), $FF00-$FF1F the TED, $FF3E/$FF3F the ROM/RAM switch; the
//   cartridge sees the other writes to $FD00-$FEFF (MagicDesk 264: $FDFE);
//   every other address reads $FF (so $FEC0/$FEF0 never answer as a 1551).
// - Writes outside the I/O always reach RAM, under the ROMs too.
//
// A hardware reset (MachineReset) sets the bank latch to $FDD0 and the
// keyboard latch to $FF; the TED has no reset input and keeps its
// registers and its ROM/RAM switch, so that a reset with RAM mapped reads
// the reset vector from RAM (which RAMTAS prepared). Power-on has the
// ROMs on.
#pragma once

#include <cstdint>
#include <string>

#include "core/byte_order.h"
#include "machine/machine.h"

namespace zq::machine {

// The name of a slot: "system", "function ROM", "cartridge 1", "cartridge 2".
const char* SlotName264(Slot264 slot);

// The RAM fitted to a 264 machine: 16K, 32K or 64K (0x4000, 0x8000,
// 0x10000 bytes); the machine is then reset. 0; -1 for another size or a
// machine that is not a 264.
[[nodiscard]] int MachineSetRamSize(Machine& m, uint32_t bytes);

// Plugs the cartridge a 264 CRT file ("PLUS4 CARTRIDGE ") describes into a
// 264 machine, then resets it: the function ROM (hardware type of the
// plain board) into `slot` (not kSystem), MagicDesk 264 into cartridge
// slot 1 whatever `slot` says. 0; -1 for `slot` kSystem; the CrtReadBuf
// codes (-2, -1, -9); kCartNoModel; kCartBadChip; kCartWrongComputer for a
// CRT file of another computer or a machine that is not a 264.
// MachineAttachCrt does the same with the function ROM in the internal
// function ROM slot.
[[nodiscard]] int MachineAttach264Crt(Machine& m, Bytes crtImage, Slot264 slot);

// The builder's raw images of the two 264 cartridge types.
enum class Image264 : uint8_t {
  kFunctionRom,  // F-ROM 264: up to 32K, the low ROM then the high ROM
  kMagicDesk,    // MagicDesk 264: 16K banks one after the other, up to 128
};
// Plugs a raw image in (the data is copied) as the CRT file of that type
// would, and resets. 0; kCartWrongComputer for a machine that is not a
// 264; -1 for `slot` kSystem; kCartBadChip for an image the board cannot
// hold (empty, too large, for MagicDesk not a whole number of 16K banks).
[[nodiscard]] int MachineAttach264Image(Machine& m, Bytes image, Image264 kind, Slot264 slot);

}  // namespace zq::machine
