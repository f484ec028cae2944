// BASIC 7.0's hand-over points on the C128 model and what they check
// (c128-264-firmware.md §3): RUN at $AF99 with the text at TXTTAB $1C01 and
// TEXT_TOP set to its end, READY at $4D37 with X = $80, the warm start, and
// what a real BASIC needs at each: CR 0, the vectors, CHRGET at $0380,
// BASIC's pre-configurations and $0A04 bit 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/byte_order.h"
#include "machine/machine.h"
#include "machine_fixtures.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

constexpr uint16_t kStub = 0x0200;  // common RAM: RAM 0 whatever CR selects

// A C128 at READY with `code` at $0200 to jump to a hand-over.
std::unique_ptr<Machine> ReadyWith(const std::vector<uint8_t>& code) {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine(Model::kC128);
  EXPECT_EQ(MachineEventText(zqtest::RunToReady(*m)), "BASIC READY at $4D37");
  std::copy(code.begin(), code.end(), m->ram.begin() + kStub);
  m->cpu.pc = kStub;
  m->resumeAt = -1;
  return m;
}

// 10 PRINT"HI" and 20 END at $1C01; its end (the byte after 00 00).
constexpr uint16_t kTextEnd = 0x1C13;
void PutProgram(Machine& m) {
  const std::vector<uint8_t> text = {0x0B, 0x1C, 0x0A, 0x00, 0x99, 0x22, 0x48, 0x49, 0x22, 0x00,
                                     0x11, 0x1C, 0x14, 0x00, 0x80, 0x00, 0x00, 0x00};
  std::copy(text.begin(), text.end(), m.ram.begin() + 0x1C01);
}

std::string RunToHandOver(Machine& m) {
  MachineEvent event;
  MachineRun(m, 1'000'000, event);
  return MachineEventText(event);
}

// JMP $AF99 with CR 0.
const std::vector<uint8_t> kRun = {0xA9, 0x00, 0x8D, 0x00, 0xFF, 0x4C, 0x99, 0xAF};
// LDX #$80, JMP $4D37.
const std::vector<uint8_t> kReady = {0xA2, 0x80, 0x4C, 0x37, 0x4D};

TEST(C128Basic, RunWithTheTextEndInTextTop) {
  // TEXT_TOP at the end of the text, or behind it (code after the lines,
  // as DLOAD leaves it for such a file).
  for (uint16_t top : {kTextEnd, static_cast<uint16_t>(kTextEnd + 0x200)}) {
    auto m = ReadyWith(kRun);
    PutProgram(*m);
    PutLe16(m->ram, 0x1210, top);
    EXPECT_EQ(RunToHandOver(*m), "BASIC run program at $AF99") << top;
  }
}

TEST(C128Basic, EachPointReportsWhatBasicWouldChokeOn) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    void (*spoil)(Machine&);
    std::string event;
  };
  const Case cases[] = {
      {"RUN without TEXT_TOP", kRun, [](Machine& m) { PutProgram(m); },
       "BASIC run program at $AF99 with a bad BASIC state: TEXT_TOP is $1C03, below the end of the text $1C13"},
      // With CR $3F $AF99 is RAM (0 there: a BRK, through the RAM copy of
      // the IRQ entry to the monitor).
      {"RUN with CR $3F", {0xA9, 0x3F, 0x8D, 0x00, 0xFF, 0x4C, 0x99, 0xAF}, [](Machine& m) { m.ram[0xAF99] = 0; },
       "monitor (BRK) at $B003"},
      {"RUN with the ROMs over RAM 1", {0xA9, 0x40, 0x8D, 0x00, 0xFF, 0x4C, 0x99, 0xAF}, [](Machine&) {},
       "BASIC run program at $AF99 with a bad BASIC state: CR is $40, not BASIC and the KERNAL over RAM 0"},
      {"RUN without the 0 before the text", kRun, [](Machine& m) { m.ram[0x1C00] = 0x20; },
       "BASIC run program at $AF99 with a bad BASIC state: $1C00 is not 0"},
      {"RUN with another PCRA", kRun, [](Machine& m) { m.c128->mmu.pcr[0] = 0x3E; },
       "BASIC run program at $AF99 with a bad BASIC state: PCRA is $3E, not $3F"},
      {"RUN without CHRGET", kRun, [](Machine& m) { m.ram[0x0385] ^= 0xFF; },
       "BASIC run program at $AF99 with a bad BASIC state: CHRGET missing"},
      {"RUN with an IRQ of its own", kRun, [](Machine& m) { PutLe16(m.ram, 0x0314, 0x0200); },
       "BASIC run program at $AF99 with a bad BASIC state: vector $0314 is $0200, not $FA65"},
      {"RUN before BASIC is up", kRun, [](Machine& m) { m.ram[0x0A04] = 0; },
       "BASIC run program at $AF99 with a bad BASIC state: $0A04 bit 0 is clear: BASIC is not up"},
      {"READY", kReady, [](Machine&) {}, "BASIC READY at $4D37"},
      // READY sets X itself ($4D37 is LDX #$80 before the jump through
      // $0300): whatever X holds, it is READY.
      {"READY with X $00", {0xA2, 0x00, 0x4C, 0x37, 0x4D}, [](Machine&) {}, "BASIC READY at $4D37"},
      {"READY with strings left", kReady, [](Machine& m) { PutLe16(m.ram, 0x35, 0xF000); },
       "BASIC READY at $4D37 with a bad BASIC state: FRETOP is $F000, not MAX_MEM_1 $FF00"},
      {"READY with a text end past MAX_MEM_0", kReady, [](Machine& m) { PutLe16(m.ram, 0x1210, 0xFF40); },
       "BASIC READY at $4D37 with a bad BASIC state: TXTTAB $1C01, TEXT_TOP $FF40 and MAX_MEM_0 $FF00 are out of order"},
      {"the warm start", {0x4C, 0x03, 0x40}, [](Machine&) {}, "BASIC warm start at $4003"},
  };
  for (const Case& c : cases) {
    auto m = ReadyWith(c.code);
    c.spoil(*m);
    EXPECT_EQ(RunToHandOver(*m), c.event) << c.what;
  }
}


// Tokenised lines from $1C01 with their links, and the 00 00 of the end;
// TEXT_TOP at that end.
void PutLines(Machine& m, const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& lines) {
  uint16_t at = 0x1C01;
  for (const auto& [number, text] : lines) {
    const uint16_t next = static_cast<uint16_t>(at + 4 + text.size() + 1);
    const std::vector<uint8_t> head = {static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8),
                                       static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)};
    for (size_t i = 0; i < head.size(); ++i) m.ram[at + i] = head[i];
    for (size_t i = 0; i < text.size(); ++i) m.ram[at + 4 + i] = text[i];
    m.ram[next - 1] = 0;
    at = next;
  }
  m.ram[at] = m.ram[at + 1] = 0;
  PutLe16(m.ram, 0x1210, static_cast<uint16_t>(at + 2));
}

std::vector<uint8_t> Tokens(uint8_t token, const std::string& rest) {
  std::vector<uint8_t> t(1, token);
  for (char c : rest) t.push_back(static_cast<uint8_t>(c));
  return t;
}

// RUN runs a program whose lines are SYS statements with a decimal address
// when a run goes on from the hand-over at $AF99, as BASIC 7.0 would (CR
// $00 in the call); the end of the text is READY. On the stand-in any
// other statement stops at the execute point it does not model (the
// computer's own BASIC runs it).
TEST(C128Basic, FollowedRunCallsEachSysLineThenReady) {
  constexpr uint8_t kSys = 0x9E, kPrint = 0x99;
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> lines;
    int calls;
    const char* event;
  };
  const char* ready = "BASIC READY at $4D37";
  const char* execute = "unmodelled ROM routine BASIC execute (vector $0308) at $4AA2";
  const Case cases[] = {
      {"one SYS line", {{10, Tokens(kSys, "12288")}}, 1, ready},
      {"blanks before the address", {{10, Tokens(kSys, "  12288")}}, 1, ready},
      {"two SYS lines", {{10, Tokens(kSys, "12288")}, {20, Tokens(kSys, "12288")}}, 2, ready},
      {"an empty text", {}, 0, ready},
      {"another statement", {{10, Tokens(kPrint, "\"HI\"")}}, 0, execute},
      {"SYS, then another statement", {{10, Tokens(kSys, "12288")}, {20, Tokens(kPrint, "")}}, 1, execute},
      {"a second statement on the line", {{10, Tokens(kSys, "12288:")}}, 0, execute},
      {"no address", {{10, Tokens(kSys, "")}}, 0, execute},
      {"an address past 65535", {{10, Tokens(kSys, "65536")}}, 0, execute},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool toReady = std::string(c.event) == ready;
    if (!toReady && zqtest::TestsOnRealRoms()) continue;
    auto m = ReadyWith(kRun);
    PutLines(*m, c.lines);
    // At $3000: INC $3100 and the CR it finds to $3101, RTS.
    const std::vector<uint8_t> routine = {0xEE, 0x00, 0x31, 0xAD, 0x00, 0xFF, 0x8D, 0x01, 0x31, 0x60};
    std::copy(routine.begin(), routine.end(), m->ram.begin() + 0x3000);
    m->ram[0x3100] = 0;
    m->ram[0x3101] = 0xEE;
    MachineEvent event;
    ASSERT_EQ(MachineRun(*m, 100'000, event), EventKind::kHandOver);  // it stops before RUN runs
    EXPECT_EQ(MachineEventText(event), "BASIC run program at $AF99");
    EXPECT_EQ(m->ram[0x3100], 0);
    if (toReady) {
      event = zqtest::RunToReady(*m, 200'000);
    } else {
      MachineRunFollowing(*m, 200'000, event);
    }
    EXPECT_EQ(MachineEventText(event), c.event);
    EXPECT_EQ(m->ram[0x3100], c.calls);
    if (c.calls) {
      EXPECT_EQ(m->ram[0x3101], 0x00);
    }
    if (toReady) {
      EXPECT_EQ(m->ram[0x7F], 0x80);  // RUNMOD: it ran
    }
  }
}

}  // namespace
}  // namespace zq::machine
