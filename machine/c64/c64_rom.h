// The C64's ROMs: the stand-in (BASIC at $A000, KERNAL at $E000, the
// project's own code), the places in it the machine reads, and the points
// of its profiles, the stand-in's and the C64's own ROMs'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "machine/rom_points.h"

namespace zq::machine {

inline constexpr uint16_t kBasicStart = 0xA000;
inline constexpr uint16_t kKernalStart = 0xE000;
inline constexpr size_t kRomHalfSize = 0x2000;

// 16K: the BASIC half, then the KERNAL half (assembled from machine/rom/).
std::span<const uint8_t> SyntheticRom();

// The ROM byte at CPU address `address` ($A000-$BFFF or $E000-$FFFF; any
// other address gives the fill byte).
uint8_t RomByte(uint16_t address);

// Tables of the ROM the machine's checks read (placed by machine/rom/rom.s).
inline constexpr uint16_t kKernalVectorDefaults = 0xFD30;  // 16 words RESTOR copies to $0314
inline constexpr uint16_t kBasicVectorDefaults = 0xE447;   // 6 words $E453 copies to $0300
inline constexpr uint16_t kChrgetSource = 0xE3A2;          // CHRGET as $E3BF copies it to $73
inline constexpr size_t kChrgetLength = 24;

// 4K character generator stand-in (no Commodore glyphs): glyph g of each 2K
// set is eight copies of g, bytes $0800-$0FFF repeat the first set. Only
// programs that copy it see it.
std::span<const uint8_t> SyntheticCharRom();

// The C64's ROM profiles: the stand-in's and the C64's own ROMs'.
extern const RomProfile kC64StandInProfile;
extern const RomProfile kC64RealProfile;

// Every named address of the C64 ROM but the shared jump table's entries
// (machine/rom_points.h), sorted by address.
std::span<const RomPoint> RomPoints();

// The row of `address` (in RomPoints or the jump table's), or null.
const RomPoint* FindRomPoint(uint16_t address);

// The hand-over points that hold real code: the KERNAL reset and BASIC's
// interpreter loop (which runs a program that starts with a SYS line). A
// run stops before them like at any hand-over; a run that goes on past the
// stop runs them (MachineRunFollowing).
inline constexpr uint16_t kKernalReset = 0xFCE2;
inline constexpr uint16_t kBasicRunLoop = 0xA7AE;
constexpr bool IsCodeHandOver(uint16_t address) { return address == kKernalReset || address == kBasicRunLoop; }

}  // namespace zq::machine
