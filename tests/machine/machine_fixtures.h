// Builders for the machine tests: CRT images, the assembled 6502 programs
// and a machine with a cartridge plugged in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "formats/crt.h"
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
  namespace crt = zq::crt;
  std::vector<uint8_t> out(crt::kHeaderSize, 0);
  const char* signature = "C64 CARTRIDGE   ";
  std::copy(signature, signature + crt::kHeaderLength, out.begin() + crt::kSignature);
  zq::PutBe32(out, crt::kHeaderLength, crt::kHeaderSize);
  zq::PutBe16(out, crt::kVersion, 0x0100);
  zq::PutBe16(out, crt::kHardwareType, hardwareType);
  out[crt::kExrom] = exrom;
  out[crt::kGame] = game;
  out[crt::kRevision] = revision;
  for (const ChipSpec& chip : chips) {
    std::vector<uint8_t> head(crt::kChipHeaderSize, 0);
    std::copy_n("CHIP", 4, head.begin() + crt::kChipTag);
    zq::PutBe32(head, crt::kChipPacketLength, static_cast<uint32_t>(chip.data.size() + crt::kChipHeaderSize));
    zq::PutBe16(head, crt::kChipBank, chip.bank);
    zq::PutBe16(head, crt::kChipLoadAddr, chip.loadAddr);
    zq::PutBe16(head, crt::kChipDataSize, static_cast<uint16_t>(chip.data.size()));
    out.insert(out.end(), head.begin(), head.end());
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
