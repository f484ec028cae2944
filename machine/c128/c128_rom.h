// The synthetic C128 ROM (machine/rom/rom128.s, the project's own code):
// BASIC 7.0's place at $4000-$BFFF, the screen editor at $C000-$CFFF and the
// KERNAL at $E000-$FFFF ($D000-$DFFF is the character ROM, the machine's
// SyntheticCharRom). The places in it the machine reads, its named points,
// and the C128's system cells the machine's checks look at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "machine/rom_points.h"

namespace zq::machine {

// 44K: $4000-$CFFF, then $E000-$FFFF.
inline constexpr size_t kC128RomSize = 0xB000;
std::span<const uint8_t> SyntheticRom128();
// The ROM's bytes from `address` on ($4000-$CFFF and $E000-$FFFF; each run
// ends at $D000 and $10000), or null for another address.
const uint8_t* Rom128At(uint16_t address);
// The ROM byte at `address`, or the fill byte outside the ROM.
uint8_t Rom128Byte(uint16_t address);

// Tables of the ROM the machine reads (placed by machine/rom/rom128.s).
inline constexpr uint16_t kC128BankConfigs = 0xF7F0;         // GETCFG's 16 CR values
inline constexpr uint16_t kC128KernalVectorDefaults = 0xE073;  // 16 words RESTOR copies to $0314
inline constexpr uint16_t kC128BasicVectorDefaults = 0x4260;   // 6 words init_vectors copies to $0300
inline constexpr uint16_t kC128ChrgetSource = 0x4280;         // CHRGET as init_storage copies it
inline constexpr size_t kC128ChrgetLength = 31;

// Every named address of the C128 ROM, sorted by address, and the row of an
// address (or null).
std::span<const RomPoint> RomPoints128();
// The C128 mode's ROM profiles: the stand-in's and the C128's own ROMs'.
extern const RomProfile kC128StandInProfile;
extern const RomProfile kC128RealProfile;
const RomPoint* FindRomPoint128(uint16_t address);

// The hand-over points that hold real code: the reset's stub (the target
// of the reset vector), the switch to C64 mode, and BASIC's RUN (which runs
// a program that starts with a SYS line). A run stops before them like at
// any hand-over; a run that goes on past the stop runs them
// (MachineRunFollowing).
inline constexpr uint16_t kC128Reset = 0xFF3D;
inline constexpr uint16_t kC128C64Mode = 0xE24B;
inline constexpr uint16_t kC128BasicRun = 0xAF99;
constexpr bool IsCodeHandOver128(uint16_t address) {
  return address == kC128Reset || address == kC128C64Mode || address == kC128BasicRun;
}

// The C128 cells the checks read (kernal.inc names the same cells; a test
// checks them against it).
inline constexpr uint16_t kC128Txttab = 0x2D;
inline constexpr uint16_t kC128Vartab = 0x2F;
inline constexpr uint16_t kC128Arytab = 0x31;
inline constexpr uint16_t kC128Strend = 0x33;
inline constexpr uint16_t kC128Fretop = 0x35;
inline constexpr uint16_t kC128MaxMem1 = 0x39;
inline constexpr uint16_t kC128Chrget = 0x0380;
inline constexpr uint16_t kC128InitStatus = 0x0A04;
inline constexpr uint16_t kC128TextTop = 0x1210;
inline constexpr uint16_t kC128MaxMem0 = 0x1212;
inline constexpr uint16_t kC128Ba = 0xC6;      // SETBNK: bank of LOAD's data
inline constexpr uint16_t kC128Fnbank = 0xC7;  // SETBNK: bank of the file name
inline constexpr uint16_t kC128Ndx = 0xD0;     // keys in the keyboard buffer
inline constexpr uint16_t kC128Kyndx = 0xD1;   // characters of a function-key string still to come
inline constexpr uint16_t kC128Keyd = 0x034A;  // the keyboard buffer
inline constexpr uint16_t kC128Xmax = 0x0A20;  // the most keys it takes

// Where GETIN's vector ($032A) leads.
inline constexpr uint16_t kC128GetinBody = 0xEEEB;

}  // namespace zq::machine
