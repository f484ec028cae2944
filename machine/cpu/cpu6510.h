// The NMOS 6510 core: registers, interrupt lines and one instruction at a
// time. Timing is counted per instruction (base cycles, page-cross and
// branch penalties, 7 for an interrupt entry); the bus sees each access in
// program order, read-modify-write instructions writing the old value and
// then the new one.
#pragma once

#include <cstdint>

namespace zq::machine {

// Status register bits. The register has no B bit: bits 5 and 4 exist only
// in the copies pushed on the stack.
enum CpuFlag : uint8_t {
  kFlagC = 0x01, kFlagZ = 0x02, kFlagI = 0x04, kFlagD = 0x08,
  kFlagB = 0x10, kFlagU = 0x20, kFlagV = 0x40, kFlagN = 0x80,
};

inline constexpr uint16_t kVectorNmi = 0xFFFA;
inline constexpr uint16_t kVectorReset = 0xFFFC;
inline constexpr uint16_t kVectorIrq = 0xFFFE;

// Result of CpuStep for an opcode without a row in the opcode table; the
// registers are left as they were before the fetch (PC at the opcode).
inline constexpr int kCpuUndocumented = -1;

// What the CPU reads and writes through.
class CpuBus {
 public:
  virtual ~CpuBus() = default;
  virtual uint8_t Read(uint16_t address) = 0;
  virtual void Write(uint16_t address, uint8_t value) = 0;
};

struct Cpu {
  uint16_t pc = 0;
  uint8_t a = 0, x = 0, y = 0;
  uint8_t sp = 0;
  uint8_t p = kFlagI;   // bits 5 and 4 always clear here
  bool irqLine = false; // level: some device holds /IRQ low
  bool nmiLine = false; // level of /NMI (asserted = true)
  bool nmiPending = false;
  // The I flag the interrupt logic sees before the next instruction: CLI,
  // SEI and PLP change I only after the poll, so their effect is one
  // instruction late.
  bool irqMasked = true;
  uint64_t cycles = 0;  // total executed
};

// P as a program would see it through PHP without the B bit (bit 5 set).
inline uint8_t CpuStatus(const Cpu& cpu) { return cpu.p | kFlagU; }

// Power-on state: registers 0, SP 0, I set; no pending interrupt. Never fails.
void CpuPowerOn(Cpu& cpu);

// The /RES sequence: SP goes down by 3 without writes, I is set (D is left
// as it is, as on the NMOS part), PC is read from $FFFC. Counts and returns
// 7 cycles.
int CpuReset(Cpu& cpu, CpuBus& bus);

// Sets the level of /NMI; a change from released to asserted makes an NMI
// pending (the input is edge-triggered). Never fails.
void CpuSetNmi(Cpu& cpu, bool asserted);

// Runs one instruction, or enters a pending NMI or an unmasked IRQ first
// (which counts as the step). Returns the cycles it took (2-7), or
// kCpuUndocumented (no state changed, nothing counted).
[[nodiscard]] int CpuStep(Cpu& cpu, CpuBus& bus);

}  // namespace zq::machine
