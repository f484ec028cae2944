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

inline constexpr uint16_t k264BasicStart = 0x8000;
inline constexpr uint16_t k264KernalStart = 0xC000;
inline constexpr size_t k264RomSize = 0x8000;

// 32K: BASIC ($8000-$BFFF), then the KERNAL ($C000-$FFFF).
std::span<const uint8_t> Rom264();
// The ROM byte at CPU address `address` ($8000-$FFFF; below it the fill
// byte).
uint8_t RomByte264(uint16_t address);

// Tables and routines of the ROM the machine's checks read (placed by
// machine/rom/rom264.s).
inline constexpr uint16_t k264KernalVectorDefaults = 0xF2EB;  // 16 words RESTOR copies to $0312
inline constexpr uint16_t k264BasicVectorDefaults = 0x8100;   // 6 words BASIC copies to $0300
inline constexpr uint16_t k264ChrgetSource = 0x8180;          // CHRGET as BASIC copies it to $0473
inline constexpr size_t k264ChrgetLength = 39;
inline constexpr uint16_t k264FetchSource = 0x81B0;           // the fetch routine it copies to $04A5
inline constexpr size_t k264FetchLength = 11;
inline constexpr uint16_t k264GetinBody = 0xEBD9;             // where ($0328) leads

// The served routines (the default targets of the file vectors at
// $0318-$032F; machine/drives/drive.h).
inline constexpr uint16_t k264ServeOpen = 0xEE00;
inline constexpr uint16_t k264ServeClose = 0xEE08;
inline constexpr uint16_t k264ServeChkin = 0xEE10;
inline constexpr uint16_t k264ServeClrchn = 0xEE20;
inline constexpr uint16_t k264ServeChrin = 0xEE28;
inline constexpr uint16_t k264ServeClall = 0xEE40;
inline constexpr uint16_t k264ServeLoad = 0xEE48;
// LOAD's parameters as the entry at $F043 stores them: X/Y and A.
inline constexpr uint16_t k264LoadStart = 0xB4;
inline constexpr uint16_t k264LoadVerify = 0x93;

// Every named address, sorted by address.
std::span<const RomPoint> RomPoints264();
// The 264's ROM profiles: the stand-in's and the 264's own ROMs'.
extern const RomProfile k264StandInProfile;
extern const RomProfile k264RealProfile;
// The row of `address`, or null.
const RomPoint* Find264RomPoint(uint16_t address);

// The hand-over points that hold real code: the reset vector's target (the
// reset stub that maps the ROMs and goes on to the reset) and BASIC's
// interpreter loop (which runs a program whose lines are SYS calls). A run
// stops before them like at any hand-over; a run that goes on past the
// stop runs them (MachineRunFollowing).
inline constexpr uint16_t k264Reset = 0xFFF6;
inline constexpr uint16_t k264BasicRunLoop = 0x8BDC;
constexpr bool Is264CodeHandOver(uint16_t address) {
  return address == k264Reset || address == k264BasicRunLoop;
}

}  // namespace zq::machine
