// The C128's 80-column video controller (8563) as far as the C128's KERNAL
// and a program that writes text to it need it: the address register at
// $D600 (its read the status: bit 7 ready, always; the version in bits
// 0-2), the data register at $D601 reaching the selected one of its 37
// registers, and 64K of video RAM written and read through register 31 at
// the update address (registers 18/19), which steps on by one; a write of
// register 30 repeats the last data byte that many times more, or (register
// 24 bit 7) copies that many bytes from the block-copy source (registers
// 32/33). No display is generated.
#pragma once

#include <array>
#include <cstdint>

namespace zq::machine {

inline constexpr uint8_t kVdcVersion = 1;  // the 8563 of the C128's later boards

struct Vdc {
  std::array<uint8_t, 64> reg{};
  uint8_t selected = 0;
  std::array<uint8_t, 0x10000> ram{};
};

// The status at $D600 or the selected register at $D601 (`address` bit 0).
uint8_t VdcRead(Vdc& vdc, uint16_t address);
// A write of the address register or the data register. Never fails.
void VdcWrite(Vdc& vdc, uint16_t address, uint8_t value);

}  // namespace zq::machine
