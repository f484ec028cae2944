// How many emulated cycles per second the machine runs on one core: boots
// without a cartridge (the synthetic ROM's reset, RAMTAS and CINT run as
// 6502 code), then runs a mixed loop in RAM with the 60 Hz IRQ enabled.
// Not a test: prints its figure.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "cli/command_line.h"
#include "machine/machine.h"

int main(int argc, char** argv) {
  // No options but the helper's own: --help and --version.
  static constexpr zq::CliProgram kProgram = {
      .name = "zq-machine-bench",
      .summary = "Runs the C64 machine for 200 million cycles and prints its speed.",
      .version = "1.16",
      .options = {},
  };
  zq::CliParser cli;
  zq::CliBegin(cli, kProgram, argc, argv);
  if (zq::CliNext(cli) == zq::kCliStop) return cli.exitCode;
  if (!zq::CliOperands(cli).empty()) return zq::CliUsageError(kProgram, "takes no file");
  using namespace zq::machine;
  std::unique_ptr<Machine> m;
  if (MachineNew(m) != 0) return 1;
  constexpr uint64_t kCycles = 200'000'000;
  const auto begin = std::chrono::steady_clock::now();
  MachineEvent event;
  // Boot to the BASIC cold start hand-over.
  if (MachineRun(*m, 10'000'000, event) != EventKind::kHandOver) {
    std::fprintf(stderr, "boot did not reach BASIC: %s\n", MachineEventText(event).c_str());
    return 1;
  }
  // $C000: LDX #0 / loop: LDA $0400,X / ADC $D012 / STA $0500,X / INC $D800,X
  //        / LDA $DC01 / DEX / BNE loop / JMP $C000
  const uint8_t loop[] = {0xA2, 0x00, 0xBD, 0x00, 0x04, 0x6D, 0x12, 0xD0, 0x9D, 0x00, 0x05, 0xFE,
                          0x00, 0xD8, 0xAD, 0x01, 0xDC, 0xCA, 0xD0, 0xEE, 0x4C, 0x00, 0xC0};
  for (size_t i = 0; i < sizeof loop; ++i) m->ram[0xC000 + i] = loop[i];
  m->cpu.pc = 0xC000;
  m->resumeAt = -1;
  const uint64_t before = m->cpu.cycles;
  if (MachineRun(*m, kCycles, event) != EventKind::kCycles) {
    std::fprintf(stderr, "loop stopped: %s\n", MachineEventText(event).c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  const uint64_t total = m->cpu.cycles;
  std::printf("zq-machine-bench: %" PRIu64 " cycles (%" PRIu64 " in the loop) in %.3f s: %.1f million cycles per second\n",
              total, total - before, seconds, static_cast<double>(total) / seconds / 1e6);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
