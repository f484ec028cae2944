/*
 * Builds machines with a cartridge attached, runs them for a cycle budget or up to BASIC's READY,
 * and calls single 6502 routines on them. The builders check with EXPECT, so a failed step marks
 * the test but the machine is still returned. Both the READY run and the routine call set a
 * temporary breakpoint, run, and read the outcome from the event. The machine keeps its state
 * between calls, so successive runs carry on from where the last one stopped.
 */
#include "machine_fixtures.h"

#include <string_view>

#include "machine/basic_state.h"
#include "machine/model.h"
#include "support/test_support.h"
#include "test_roms.h"

namespace zqtest {

std::vector<uint8_t> Program(const std::string& name) {
  return ReadFile(std::string(ZQ_MACHINE_PROGRAMS) + "/" + name + ".bin");
}

std::unique_ptr<zq::machine::Machine> MachineWith(const std::vector<uint8_t>& crt) {
  std::unique_ptr<zq::machine::Machine> m;
  m = zqtest::NewMachine();
  const int rc = zq::machine::MachineAttachCrt(*m, crt);
  EXPECT_EQ(rc, 0);
  return m;
}

std::unique_ptr<zq::machine::Machine> Machine264With(const std::vector<uint8_t>& crt, zq::machine::Slot264 slot,
                                                uint32_t ram) {
  std::unique_ptr<zq::machine::Machine> m;
  m = zqtest::NewMachine(zq::machine::Model::k264);
  EXPECT_EQ(zq::machine::MachineSetRamSize(*m, ram), 0);
  EXPECT_EQ(zq::machine::MachineAttach264Crt(*m, crt, slot), 0);
  return m;
}

std::unique_ptr<zq::machine::Machine> Booted(const std::string& program, uint64_t cycles) {
  const std::vector<uint8_t> rom = Program(program);
  EXPECT_EQ(rom.size(), 0x2000u) << program;
  // EXROM 0 with GAME 1 selects the 8K configuration, which shows the ROM at $8000 only.
  auto m = MachineWith(MakeCrt(0, 0, 1, 0, {{0, 0x8000, rom}}));
  RunCycles(*m, cycles);
  return m;
}

void RunCycles(zq::machine::Machine& m, uint64_t cycles) {
  zq::machine::MachineEvent event;
  EXPECT_EQ(zq::machine::MachineRun(m, cycles, event), zq::machine::EventKind::kCycles)
      << zq::machine::MachineEventText(event);
}

zq::machine::MachineEvent RunToReady(zq::machine::Machine& m, uint64_t cycles) {
  namespace zm = zq::machine;
  const zm::RomPoint* ready = nullptr;
  for (const zm::RomPoint& p : zm::MachineProfile(m).points) {
    if (std::string_view(p.name) == "BASIC READY") ready = &p;
  }
  zm::MachineEvent event;
  if (!ready) {
    ADD_FAILURE() << "no READY in the machine's ROM";
    return event;
  }
  // The caller may have a breakpoint here already; its state is put back after the run.
  const bool had = m.breakpoints[ready->address];
  zm::MachineSetBreakpoint(m, ready->address, true);
  zm::MachineRun(m, cycles, event);
  zm::MachineSetBreakpoint(m, ready->address, had);
  // Only a stop at READY is rewritten, as a hand-over or a bad BASIC state; other events, running
  // out of cycles included, pass through unchanged.
  if (event.kind == zm::EventKind::kBreakpoint && event.address == ready->address) {
    event.name = ready->name;
    event.problems = zm::BasicStateProblems(m, ready->checks);
    event.kind = event.problems.empty() ? zm::EventKind::kHandOver : zm::EventKind::kBadBasicState;
  }
  return event;
}

CallResult CallRoutine(zq::machine::Machine& m, uint16_t routine, Regs in) {
  namespace zm = zq::machine;
  const uint16_t kCode = m.model == zm::Model::k264 ? 0x3100 : 0xC100;
  // $F0 leaves room for the code below and keeps all four result bytes in one page, so they share
  // a high byte.
  const uint16_t kResults = static_cast<uint16_t>(kCode + 0xF0);
  // LDA #a, LDX #x, LDY #y, CLC/SEC, JSR routine, PHP, STA/STX/STY results,
  // PLA, STA results+3, JMP *
  std::vector<uint8_t> code = {0xA9, in.a, 0xA2, in.x, 0xA0, in.y, static_cast<uint8_t>(in.carry ? 0x38 : 0x18),
                               0x20, static_cast<uint8_t>(routine), static_cast<uint8_t>(routine >> 8), 0x08};
  for (uint8_t op : {0x8D, 0x8E, 0x8C}) {
    const uint16_t at = static_cast<uint16_t>(kResults + (op == 0x8D ? 0 : op == 0x8E ? 1 : 2));
    code.insert(code.end(), {op, static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8)});
  }
  code.insert(code.end(), {0x68, 0x8D, static_cast<uint8_t>(kResults + 3), static_cast<uint8_t>(kResults >> 8)});
  // The code so far takes 24 bytes, so on the C64 the closing jump sits at $C118.
  const uint16_t end = static_cast<uint16_t>(kCode + code.size());
  code.insert(code.end(), {0x4C, static_cast<uint8_t>(end), static_cast<uint8_t>(end >> 8)});
  for (size_t i = 0; i < code.size(); ++i) m.Write(static_cast<uint16_t>(kCode + i), code[i]);
  m.cpu.pc = kCode;
  m.resumeAt = -1;
  zm::MachineSetBreakpoint(m, end, true);
  CallResult r;
  // The address is compared too, because a caller's own breakpoint inside the routine also ends
  // the run; the results read below are then stale RAM.
  r.returned = zm::MachineRun(m, 1'000'000, r.event) == zm::EventKind::kBreakpoint && r.event.address == end;
  zm::MachineSetBreakpoint(m, end, false);
  r.a = zm::MachineRam(m, kResults);
  r.x = zm::MachineRam(m, static_cast<uint16_t>(kResults + 1));
  r.y = zm::MachineRam(m, static_cast<uint16_t>(kResults + 2));
  r.p = zm::MachineRam(m, static_cast<uint16_t>(kResults + 3));
  return r;
}

}  // namespace zqtest
