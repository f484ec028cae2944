// The VIC-II as far as a program without graphics needs it: 47 registers
// (mirrored every $40 through $D3FF) whose unused bits read 1, a PAL raster
// counter (312 lines of 63 cycles) that moves with the CPU's cycles, and the
// raster-compare interrupt. No display is generated; badlines do not steal
// cycles.
#pragma once

#include <array>
#include <cstdint>

namespace zq::machine {

inline constexpr int kVicLines = 312;
inline constexpr int kVicCyclesPerLine = 63;

struct Vic {
  std::array<uint8_t, 0x40> reg{};  // as last written
  uint16_t line = 0;                // current raster line
  uint16_t lineCycle = 0;           // cycle within the line
  uint16_t compare = 0;             // raster-compare line (9 bits)
  uint8_t irqFlags = 0;             // $D019 bits 0-3
};

// Power-on / reset: registers 0, raster at line 0. Never fails.
void VicReset(Vic& vic);
// The value a CPU read of register `reg` (0-$3F) returns; reading the
// collision registers clears them.
uint8_t VicRead(Vic& vic, uint8_t reg);
// A CPU write: $D011/$D012 set the compare line, $D019 acknowledges the
// interrupt bits written as 1. Never fails.
void VicWrite(Vic& vic, uint8_t reg, uint8_t value);
// Lets `cycles` CPU cycles pass. Never fails.
void VicAdvance(Vic& vic, int cycles);
// True while the VIC holds /IRQ low (a flagged source that is enabled).
inline bool VicIrq(const Vic& vic) { return (vic.irqFlags & vic.reg[0x1A] & 0x0F) != 0; }

}  // namespace zq::machine
