// The C128's MMU: the configuration register CR with its four
// pre-configurations and load registers, the mode register, the RAM
// configuration register (common RAM and the VIC's RAM bank), and the memory
// map they give the 8502.
//
// CR (c64-hardware.md §4.1, c128-264-firmware.md §4): bit 0 I/O at $D000
// (0 = I/O), bit 1 $4000-$7FFF (0 = BASIC low ROM, 1 = RAM), bits 3-2
// $8000-$BFFF and bits 5-4 $C000-$FFFF (00 system ROM, 01 internal function
// ROM, 10 external function ROM, 11 RAM), bits 7-6 the RAM bank. The machine
// has 128K, two RAM banks: banks 2 and 3 of bits 7-6 reach banks 0 and 1.
// $FF00-$FF04 (CR and the load registers LCRA-LCRD) show in every
// configuration; a write of any value to LCRA-LCRD loads CR from PCRA-PCRD.
// Reading LCRA-LCRD gives PCRA-PCRD (the reference does not say what they
// read; the pre-configurations are what they stand for).
//
// RCR: bits 1-0 the size of the common RAM (1K, 4K, 8K, 16K), bits 3-2 where
// it is (00 none, 01 the bottom, 10 the top, 11 both), bits 7-6 the RAM bank
// the VIC sees. The reference gives only the value after the reset ($04: 1K
// at the bottom, the VIC on bank 0); the other sizes and places follow the
// MMU's register layout. Common RAM is RAM bank 0 whatever bank CR selects.
//
// The page pointers P0L-P1H ($D507-$D50A) are kept and read back, but zero
// page and the stack are not moved: nothing the machine runs moves them.
// $D50B and the rest of $D5xx read as open bus.
#pragma once

#include <array>
#include <cstdint>

namespace zq::machine {

// What a 4K page of the 8502's map shows to a read.
enum class C128Area : uint8_t {
  kRam,         // the RAM bank of CR (or bank 0 in common RAM)
  kBasicLow,    // $4000-$7FFF
  kBasicHigh,   // $8000-$BFFF
  kKernal,      // $C000-$CFFF editor, $E000-$FFFF KERNAL
  kChar,        // $D000-$DFFF character ROM
  kIo,          // $D000-$DFFF I/O
  kInternalLow, kInternalHigh,  // the function ROM socket U36
  kExternalLow, kExternalHigh,  // the expansion port's function ROM
};
const char* C128AreaName(C128Area area);  // "RAM", "BASIC low", ... for messages and tests

using C128Map = std::array<C128Area, 16>;

// The map of configuration `cr`. Pure; never fails.
C128Map MmuCompute(uint8_t cr);
// The RAM bank (0 or 1) a CPU access to `address` reaches with configuration
// `cr` and RAM configuration `rcr`. Pure.
int MmuRamBank(uint8_t cr, uint8_t rcr, uint16_t address);
// The RAM bank the VIC reads. Pure.
inline int MmuVicBank(uint8_t rcr) { return (rcr >> 6) & 1; }

// The MMU's registers ($D500-$D50A) and the C128's two VIC-IIe additions.
struct Mmu {
  uint8_t cr = 0;
  std::array<uint8_t, 4> pcr{};  // PCRA-PCRD
  uint8_t mcr = 0;               // bits 0, 3, 6 as written (bit 6: C64 mode)
  uint8_t rcr = 0;
  std::array<uint8_t, 4> pages{};  // P0L, P0H, P1L, P1H
  uint8_t keyLines = 0xFF;  // $D02F: bits 2-0 drive the keyboard columns K2-K0 (0 = selected)
  uint8_t clock = 0;        // $D030: bit 0 2 MHz (the machine runs at 1 MHz whatever it says)
};

// The I/O registers $D500-$D5FF: register `reg` (the address's low byte).
// `lines` = the levels of /GAME (bit 4) and /EXROM (bit 5), 1 = released, as
// $D505 reads them; bit 7 of $D505 (the 40/80 key) reads 1, bits 1-2 read 1.
uint8_t MmuReadIo(const Mmu& mmu, uint8_t reg, uint8_t lines);
// Returns true when the write changed the memory map (CR, RCR) or asked for
// C64 mode (MCR bit 6).
bool MmuWriteIo(Mmu& mmu, uint8_t reg, uint8_t value);
// $FF00-$FF04: 0 CR, 1-4 LCRA-LCRD.
uint8_t MmuReadHigh(const Mmu& mmu, uint8_t reg);
void MmuWriteHigh(Mmu& mmu, uint8_t reg, uint8_t value);

}  // namespace zq::machine
