// The synthetic ROM (BASIC at $A000, KERNAL at $E000, the project's own
// code) and the ROM addresses the machine names when a run reaches them.
#pragma once

#include <cstdint>
#include <span>

namespace zq::machine {

inline constexpr uint16_t kBasicStart = 0xA000;
inline constexpr uint16_t kKernalStart = 0xE000;
inline constexpr size_t kRomHalfSize = 0x2000;

// 16K: the BASIC half, then the KERNAL half (assembled from machine/rom/).
std::span<const uint8_t> SyntheticRom();
// The byte every unmodelled ROM address holds.
inline constexpr uint8_t kRomFill = 0x02;

// 4K character generator stand-in (no Commodore glyphs): glyph g of each 2K
// set is eight copies of g, bytes $0800-$0FFF repeat the first set. Only
// programs that copy it see it.
std::span<const uint8_t> SyntheticCharRom();

enum class RomPointKind : uint8_t {
  kHandOver,    // the run leaves the cartridge's code for the system's
  kUnmodelled,  // a known routine this ROM does not model
};

struct RomPoint {
  uint16_t address;
  RomPointKind kind;
  const char* name;
};

// Every named address, sorted by address.
std::span<const RomPoint> RomPoints();
// The row of `address`, or null.
const RomPoint* FindRomPoint(uint16_t address);

// The one hand-over point that holds real code: the KERNAL reset.
inline constexpr uint16_t kKernalReset = 0xFCE2;

}  // namespace zq::machine
