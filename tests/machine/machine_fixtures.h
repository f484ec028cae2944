// Builders for the machine tests: CRT images, the assembled 6502 programs
// and a machine with a cartridge plugged in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace zqtest {

struct ChipSpec {
  uint16_t bank;
  uint16_t loadAddr;
  std::vector<uint8_t> data;
};

// A C64 CRT image with the given hardware type, line levels and revision.
inline std::vector<uint8_t> MakeCrt(uint16_t hardwareType, uint8_t exrom, uint8_t game, uint8_t revision,
                                    const std::vector<ChipSpec>& chips) {
  std::vector<uint8_t> out(64, 0);
  const char* signature = "C64 CARTRIDGE   ";
  for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(signature[i]);
  out[0x13] = 0x40;  // header length 64
  out[0x14] = 0x01;  // version 1.0
  out[0x16] = static_cast<uint8_t>(hardwareType >> 8);
  out[0x17] = static_cast<uint8_t>(hardwareType);
  out[0x18] = exrom;
  out[0x19] = game;
  out[0x1A] = revision;
  for (const ChipSpec& chip : chips) {
    const uint32_t length = static_cast<uint32_t>(chip.data.size()) + 16;
    const uint8_t head[16] = {'C', 'H', 'I', 'P',
                              static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                              static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
                              0, 0,
                              static_cast<uint8_t>(chip.bank >> 8), static_cast<uint8_t>(chip.bank),
                              static_cast<uint8_t>(chip.loadAddr >> 8), static_cast<uint8_t>(chip.loadAddr),
                              static_cast<uint8_t>(chip.data.size() >> 8), static_cast<uint8_t>(chip.data.size())};
    out.insert(out.end(), head, head + 16);
    out.insert(out.end(), chip.data.begin(), chip.data.end());
  }
  return out;
}

// 8K (or `size`) filled with `fill`, with `bytes` written from `offset`.
inline std::vector<uint8_t> Rom(uint8_t fill, size_t offset = 0, const std::vector<uint8_t>& bytes = {},
                                size_t size = 0x2000) {
  std::vector<uint8_t> rom(size, fill);
  for (size_t i = 0; i < bytes.size() && offset + i < size; ++i) rom[offset + i] = bytes[i];
  return rom;
}

// An assembled program from tests/machine/ (empty when missing).
std::vector<uint8_t> Program(const std::string& name);

// A machine with the CRT plugged in (and reset); fails the test otherwise.
std::unique_ptr<zq::machine::Machine> MachineWith(const std::vector<uint8_t>& crt);

}  // namespace zqtest
