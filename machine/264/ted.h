// The TED (7360/8360) of the 264 family as far as a program without
// graphics or sound needs it: its 32 registers at $FF00-$FF1F, the three
// timers, the raster counter that moves with the CPU's cycles and its
// compare interrupt, the interrupt status and mask, the keyboard rows it
// latches at $FF08, and the ROM/RAM switch of $FF3E/$FF3F (the ROM bank
// select at $FDD0-$FDDF is the machine's, machine/264/264.h). No display is
// generated and the CPU is never slowed down.
//
// Choices where the reference gives no figure:
// - Timing: 312 lines (PAL) of 114 CPU cycles, the double clock of the
//   border lines; the single-clock stretches of the visible lines are not
//   modelled, nor NTSC.
// - The timers count down by one each CPU cycle.
#pragma once

#include <array>
#include <cstdint>

namespace zq::machine {

inline constexpr int kTedLines = 312;
inline constexpr int kTedCyclesPerLine = 114;
inline constexpr int kTedFrameCycles = kTedLines * kTedCyclesPerLine;

// Register numbers ($FF00 + n).
namespace ted {
inline constexpr uint8_t kTimer1Low = 0x00;   // timers: low byte, then high byte
inline constexpr uint8_t kTimer3High = 0x05;
inline constexpr uint8_t kCtrl1 = 0x06;
inline constexpr uint8_t kCtrl2 = 0x07;
inline constexpr uint8_t kKeyboard = 0x08;
inline constexpr uint8_t kIrqStatus = 0x09;
inline constexpr uint8_t kIrqMask = 0x0A;     // bit 0: raster compare bit 8
inline constexpr uint8_t kRasterCompare = 0x0B;
inline constexpr uint8_t kCharFetch = 0x12;   // bit 2: character data from ROM
inline constexpr uint8_t kCharBase = 0x13;    // bits 7-2; bit 0 reads 1 while the ROMs show
inline constexpr uint8_t kVideoBase = 0x14;   // bits 7-3: attributes there, screen codes + $400
inline constexpr uint8_t kBackground = 0x15;  // $15-$18 backgrounds 0-3
inline constexpr uint8_t kBorder = 0x19;
inline constexpr uint8_t kRasterHigh = 0x1C;  // bit 0: raster line bit 8
inline constexpr uint8_t kRasterLow = 0x1D;
inline constexpr uint8_t kRegisters = 0x20;
}  // namespace ted

// Interrupt sources: the bits of $FF09 and $FF0A.
inline constexpr uint8_t kTedIrqRaster = 0x02;
inline constexpr uint8_t kTedIrqTimer1 = 0x08;
inline constexpr uint8_t kTedIrqTimer2 = 0x10;
inline constexpr uint8_t kTedIrqTimer3 = 0x40;
inline constexpr uint8_t kTedIrqSources = kTedIrqRaster | kTedIrqTimer1 | kTedIrqTimer2 | kTedIrqTimer3;

struct Ted {
  std::array<uint8_t, ted::kRegisters> reg{};  // as last written
  uint16_t line = 0;       // raster line
  uint16_t lineCycle = 0;  // cycle within it
  std::array<uint16_t, 3> timer{};
  uint16_t reload1 = 0;    // timer 1's value from the last writes
  std::array<bool, 3> running{};
  uint8_t irqFlags = 0;    // $FF09: the kTedIrq* bits
  uint8_t keyRows = 0xFF;  // the rows latched by the last $FF08 write
  bool romOn = true;       // $FF3E / $FF3F
};

// Power-on: registers and timers 0, stopped, raster at line 0, the ROMs
// visible. The TED has no reset input: a hardware reset leaves it as it
// is. Never fails.
void TedPowerOn(Ted& ted);
// Register `reg` (0-$1F) as the CPU reads it: the timers' counts, the
// keyboard rows, $FF09 with bit 7 set while an enabled source is flagged,
// $FF13 bit 0 from the ROM switch, the raster line at $FF1C/$FF1D; unused
// bits read 1. No side effects.
uint8_t TedRead(const Ted& ted, uint8_t reg);
// A CPU write to register `reg` (0-$1F): a timer's low byte stops it, its
// high byte starts it; $FF09 acknowledges the sources written as 1;
// $FF1C/$FF1D move the raster (a line beyond the last goes on to line 0
// at the next line's start); a compare line moved onto the raster line
// flags the raster source. A $FF08 write latches `keyRows` (the rows the
// keyboard gives for the latch, machine/chips/keyboard.h). Never fails.
void TedWrite(Ted& ted, uint8_t reg, uint8_t value, uint8_t keyRows);
// Lets `cycles` CPU cycles pass: the raster moves (a line equal to the
// compare value flags the raster source), running timers count down
// (timer 1 reloads at its underflow, timers 2 and 3 wrap through $FFFF;
// each underflow flags its source). Never fails.
void TedAdvance(Ted& ted, int cycles);
// The raster compare line (9 bits).
uint16_t TedCompareLine(const Ted& ted);
// True while the TED holds /IRQ low (a flagged source that is enabled).
inline bool TedIrq(const Ted& ted) { return (ted.irqFlags & ted.reg[ted::kIrqMask] & kTedIrqSources) != 0; }

}  // namespace zq::machine
