/*
 * Holds the non-template side of the CPU: power-on, reset, the NMI input and the mnemonic names.
 * CpuStep hands over to the template core, here bound to the virtual CpuBus. CpuSetNmi only
 * latches an edge in the Cpu; the next step consumes it.
 */
#include "machine/cpu/cpu6510.h"

#include "machine/cpu/cpu6510_core.h"
#include "machine/cpu/opcodes.h"

namespace zq::machine {

namespace {
constexpr const char* kMnemonicNames[] = {
    "ILL", "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC",
    "BVS", "CLC", "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR", "INC",
    "INX", "INY", "JMP", "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA", "PHP", "PLA",
    "PLP", "ROL", "ROR", "RTI", "RTS", "SBC", "SEC", "SED", "SEI", "STA", "STX", "STY", "TAX",
    "TAY", "TSX", "TXA", "TXS", "TYA",
};
// Checks the length only: a new mnemonic needs its name at the same position as in the enum.
static_assert(std::size(kMnemonicNames) == static_cast<size_t>(Mnemonic::kTya) + 1);
}  // namespace

const char* MnemonicName(Mnemonic m) {
  const auto index = static_cast<size_t>(m);
  return index < std::size(kMnemonicNames) ? kMnemonicNames[index] : "ILL";
}

void CpuPowerOn(Cpu& cpu) { cpu = Cpu{}; }

int CpuReset(Cpu& cpu, CpuBus& bus) {
  // After power-on SP is 0, so this wraps to $FD.
  cpu.sp = static_cast<uint8_t>(cpu.sp - 3);
  cpu.p |= kFlagI;
  cpu.irqMasked = true;
  cpu.nmiPending = false;
  cpu.pc = static_cast<uint16_t>(bus.Read(kVectorReset) | (bus.Read(kVectorReset + 1) << 8));
  cpu.cycles += 7;
  return 7;
}

void CpuSetNmi(Cpu& cpu, bool asserted) {
  // Holding the line asserted doesn't latch a second NMI; it must be released first.
  if (asserted && !cpu.nmiLine) cpu.nmiPending = true;
  cpu.nmiLine = asserted;
}

int CpuStep(Cpu& cpu, CpuBus& bus) { return detail::CpuStepOn(cpu, bus); }

}  // namespace zq::machine
