// The synthetic 264 ROM (BASIC 3.5 at $8000, the KERNAL at $C000: the
// project's own code, machine/rom/rom264.s), the places in it the machine
// reads, and the ROM addresses the machine names, serves or checks when a
// run reaches them (the RomPoint rows of machine/rom_points.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "machine/rom_points.h"

namespace zq::machine {

inline constexpr uint16_t kPlus4BasicStart = 0x8000;
inline constexpr uint16_t kPlus4KernalStart = 0xC000;
inline constexpr size_t kPlus4RomSize = 0x8000;

// 32K: BASIC ($8000-$BFFF), then the KERNAL ($C000-$FFFF).
std::span<const uint8_t> Plus4Rom();
// The ROM byte at CPU address `address` ($8000-$FFFF; below it the fill
// byte).
uint8_t Plus4RomByte(uint16_t address);

// Tables and routines of the ROM the machine's checks read (placed by
// machine/rom/rom264.s).
inline constexpr uint16_t kPlus4KernalVectorDefaults = 0xF2EB;  // 16 words RESTOR copies to $0312
inline constexpr uint16_t kPlus4BasicVectorDefaults = 0x8100;   // 6 words BASIC copies to $0300
inline constexpr uint16_t kPlus4ChrgetSource = 0x8180;          // CHRGET as BASIC copies it to $0473
inline constexpr size_t kPlus4ChrgetLength = 39;
inline constexpr uint16_t kPlus4FetchSource = 0x81B0;           // the fetch routine it copies to $04A5
inline constexpr size_t kPlus4FetchLength = 11;
inline constexpr uint16_t kPlus4GetinBody = 0xEBD9;             // where ($0328) leads

// The served routines (the default targets of the file vectors at
// $0318-$032F; machine/drives/drive.h).
inline constexpr uint16_t kPlus4ServeOpen = 0xEE00;
inline constexpr uint16_t kPlus4ServeClose = 0xEE08;
inline constexpr uint16_t kPlus4ServeChkin = 0xEE10;
inline constexpr uint16_t kPlus4ServeClrchn = 0xEE20;
inline constexpr uint16_t kPlus4ServeChrin = 0xEE28;
inline constexpr uint16_t kPlus4ServeClall = 0xEE40;
inline constexpr uint16_t kPlus4ServeLoad = 0xEE48;
// LOAD's parameters as the entry at $F043 stores them: X/Y and A.
inline constexpr uint16_t kPlus4LoadStart = 0xB4;
inline constexpr uint16_t kPlus4LoadVerify = 0x93;

// Every named address, sorted by address.
std::span<const RomPoint> Plus4RomPoints();
// The 264's ROM profiles: the stand-in's and the 264's own ROMs'.
extern const RomProfile kPlus4StandInProfile;
extern const RomProfile kPlus4RealProfile;
// The row of `address`, or null.
const RomPoint* FindPlus4RomPoint(uint16_t address);

// The hand-over points that hold real code: the reset vector's target (the
// reset stub that maps the ROMs and goes on to the reset) and BASIC's
// interpreter loop (which runs a program whose lines are SYS calls). A run
// stops before them like at any hand-over; a run that goes on past the
// stop runs them (MachineRunFollowing).
inline constexpr uint16_t kPlus4Reset = 0xFFF6;
inline constexpr uint16_t kPlus4BasicRunLoop = 0x8BDC;
constexpr bool IsPlus4CodeHandOver(uint16_t address) {
  return address == kPlus4Reset || address == kPlus4BasicRunLoop;
}

}  // namespace zq::machine
