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
#include "machine/264/264.h"

namespace zqtest {

struct ChipSpec {
  uint16_t bank;
  uint16_t loadAddr;
  std::vector<uint8_t> data;
};

// A CRT image with the given hardware type, line levels and revision, for
// the computer of `signature` (16 characters).
inline std::vector<uint8_t> MakeCrtFor(const char* signature, uint16_t hardwareType, uint8_t exrom, uint8_t game,
                                       uint8_t revision, const std::vector<ChipSpec>& chips) {
  namespace crt = zq::crt;
  std::vector<uint8_t> out(crt::kHeaderSize, 0);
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

// A C64 CRT image with the given hardware type, line levels and revision.
inline std::vector<uint8_t> MakeCrt(uint16_t hardwareType, uint8_t exrom, uint8_t game, uint8_t revision,
                                    const std::vector<ChipSpec>& chips) {
  return MakeCrtFor("C64 CARTRIDGE   ", hardwareType, exrom, game, revision, chips);
}

// A C128 CRT image as the builder writes them: both lines released,
// revision 0.
inline std::vector<uint8_t> MakeC128Crt(uint16_t hardwareType, const std::vector<ChipSpec>& chips) {
  return MakeCrtFor("C128 CARTRIDGE  ", hardwareType, 1, 1, 0, chips);
}

// A Plus/4 CRT image ("PLUS4 CARTRIDGE ") of the board with `hardwareType`.
inline std::vector<uint8_t> Make264Crt(uint16_t hardwareType, const std::vector<ChipSpec>& chips) {
  return MakeCrtFor("PLUS4 CARTRIDGE ", hardwareType, 0, 0, 0, chips);
}

// 8K (or `size`) filled with `fill`, with `bytes` written from `offset`.
inline std::vector<uint8_t> Rom(uint8_t fill, size_t offset = 0, const std::vector<uint8_t>& bytes = {},
                                size_t size = 0x2000) {
  std::vector<uint8_t> rom(size, fill);
  for (size_t i = 0; i < bytes.size() && offset + i < size; ++i) rom[offset + i] = bytes[i];
  return rom;
}

// `size` bytes of RAM from `address` (MachineRam: a 264's smaller RAM
// repeats; the address wraps at 64K).
inline std::vector<uint8_t> RamAt(const zq::machine::Machine& m, uint16_t address, size_t size) {
  std::vector<uint8_t> out(size);
  for (size_t i = 0; i < size; ++i) out[i] = zq::machine::MachineRam(m, static_cast<uint16_t>(address + i));
  return out;
}
// The little-endian word in RAM at `address` (MachineRam).
inline uint16_t RamWord(const zq::machine::Machine& m, uint16_t address) {
  return static_cast<uint16_t>(zq::machine::MachineRam(m, address) |
                               zq::machine::MachineRam(m, static_cast<uint16_t>(address + 1)) << 8);
}

// An assembled program from tests/machine/ (empty when missing).
std::vector<uint8_t> Program(const std::string& name);

// A machine with the CRT plugged in (and reset); fails the test otherwise.
std::unique_ptr<zq::machine::Machine> MachineWith(const std::vector<uint8_t>& crt);
// A 264 machine with `ram` bytes of RAM and the Plus/4 CRT plugged into
// `slot` (MachineAttach264Crt); fails the test otherwise.
std::unique_ptr<zq::machine::Machine> Machine264With(const std::vector<uint8_t>& crt,
                                                zq::machine::Slot264 slot = zq::machine::Slot264::kCartridge1,
                                                uint32_t ram = 0x10000);

// An 8K cartridge from tests/machine/ (`program`, CBM80 at $8000) plugged
// in and run through its start for `cycles`; the run must not stop.
std::unique_ptr<zq::machine::Machine> Booted(const std::string& program, uint64_t cycles = 3'000'000);

// The default vectors the reference gives: RESTOR's for $0314-$0333 and
// $E453's for $0300-$030B.
inline constexpr uint16_t kRestorVectors[16] = {0xEA31, 0xFE66, 0xFE47, 0xF34A, 0xF291, 0xF20E, 0xF250, 0xF333,
                                                0xF157, 0xF1CA, 0xF6ED, 0xF13E, 0xF32F, 0xFE66, 0xF4A5, 0xF5ED};
inline constexpr uint16_t kBasicVectors[6] = {0xE38B, 0xA483, 0xA57C, 0xA71A, 0xA7E4, 0xAE86};

struct Regs {
  uint8_t a = 0, x = 0, y = 0;
  bool carry = false;
};
struct CallResult {
  bool returned = false;  // false: an event ended the run first
  zq::machine::MachineEvent event;
  uint8_t a = 0, x = 0, y = 0, p = 0;  // after the routine
};

// Calls `routine` with the registers `in` from code in RAM ($C100; on the
// 264 $3100) with the I flag as it is, running until it returns or an event
// stops the run.
CallResult CallRoutine(zq::machine::Machine& m, uint16_t routine, Regs in = {});

// Runs a machine for `cycles`; the run must not stop.
void RunCycles(zq::machine::Machine& m, uint64_t cycles);

// Runs until BASIC's READY however the run gets there (the stand-in's
// BASIC stops there; the computers' own BASIC goes on through it after its
// start, so a breakpoint stops it) or another event, for at most `cycles`:
// the event, READY's as its hand-over (with the state's problems), or the
// other.
zq::machine::MachineEvent RunToReady(zq::machine::Machine& m, uint64_t cycles = 3'000'000);

}  // namespace zqtest
