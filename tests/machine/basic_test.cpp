// The BASIC start points against the reference (c64-hardware.md §2.4):
// what $E3BF and $A659 do, CHRGET as BASIC reads its text with it, and the
// hand-over points that report a state a real BASIC would choke on.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "machine/machine.h"
#include "machine/system_cells.h"
#include "machine_fixtures.h"
#include "test_roms.h"
#include "support/test_support.h"

namespace zq::machine {
namespace {

using zqtest::CallResult;
using zqtest::CallRoutine;

uint16_t Word(const Machine& m, uint16_t a) { return Le16(m.ram, a); }

// basic_start.s (or a variant) stopped at its `JMP $A7AE`: the KERNAL and
// BASIC initialised, the program copied, cleared and relinked.
std::unique_ptr<Machine> AtTheRunJump(const std::string& program = "basic_start") {
  const std::vector<uint8_t> rom = zqtest::Program(program);
  auto m = zqtest::MachineWith(zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, rom}}));
  uint16_t jump = 0;
  for (size_t i = 0; i + 2 < rom.size() && !jump; ++i) {
    if (rom[i] == 0x4C && Le16(rom, i + 1) == 0xA7AE) jump = static_cast<uint16_t>(0x8000 + i);
  }
  EXPECT_NE(jump, 0);
  MachineSetBreakpoint(*m, jump, true);
  MachineEvent event;
  EXPECT_EQ(MachineRun(*m, 3'000'000, event), EventKind::kBreakpoint) << MachineEventText(event);
  MachineSetBreakpoint(*m, jump, false);
  return m;
}

TEST(BasicStart, InitialisationAndClearLeaveWhatBasicNeeds) {
  const std::vector<uint8_t> rom = zqtest::Program("basic_start");
  auto m = zqtest::MachineWith(zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, rom}}));
  MachineSetBreakpoint(*m, 0xFFE7, true);  // CLALL
  MachineEvent event;
  int closes = 0;
  while (MachineRun(*m, 3'000'000, event) == EventKind::kBreakpoint && event.address == 0xFFE7) ++closes;
  ASSERT_EQ(event.kind, EventKind::kHandOver) << MachineEventText(event);
  EXPECT_EQ(MachineEventText(event), "BASIC run program at $A7AE");
  // $E453.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Word(*m, 0x0300 + 2 * i), zqtest::kBasicVectors[i]) << i;
  // $E3BF: CHRGET at $73 (see below), USR and the conversion vectors,
  // TXTTAB from $0281, MEMSIZ from $0283, the 0 at $0800.
  EXPECT_EQ(m->ram[0x0310], 0x4C);
  EXPECT_EQ(Word(*m, 0x0311), 0xB248);
  EXPECT_EQ(Word(*m, 0x03), 0xB1AA);
  EXPECT_EQ(Word(*m, 0x05), 0xB391);
  EXPECT_EQ(Word(*m, 0x2B), 0x0801);
  EXPECT_EQ(Word(*m, 0x37), 0x8000);  // RAMTAS stopped at ROML
  EXPECT_EQ(m->ram[0x0800], 0x00);
  // $A659: TXTPTR and the DATA pointer at TXTTAB - 1, files closed once,
  // the string descriptor stack empty, no variables, arrays or strings,
  // the stack at $FA.
  EXPECT_EQ(Word(*m, 0x7A), 0x0800);
  EXPECT_EQ(Word(*m, 0x41), 0x0800);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(m->ram[0x16], 0x19);
  EXPECT_EQ(Word(*m, 0x2D), 0x0813);  // VARTAB as the cartridge set it
  EXPECT_EQ(Word(*m, 0x2F), 0x0813);
  EXPECT_EQ(Word(*m, 0x31), 0x0813);
  EXPECT_EQ(Word(*m, 0x33), 0x8000);
  EXPECT_EQ(m->cpu.sp, 0xFA);
}

TEST(BasicStart, ClearWorksFromAnyState) {
  auto m = AtTheRunJump();
  // Stale pointers and descriptors, files open on another channel.
  PutLe16(m->ram, 0x2B, 0x1001);
  PutLe16(m->ram, 0x2D, 0x1234);
  PutLe16(m->ram, 0x2F, 0x5555);
  PutLe16(m->ram, 0x31, 0x6666);
  PutLe16(m->ram, 0x33, 0x7777);
  PutLe16(m->ram, 0x37, 0x9000);
  PutLe16(m->ram, 0x41, 0x4444);
  m->ram[0x16] = 0x1F;
  m->ram[0x99] = 8;
  m->ram[0x9A] = 8;
  const CallResult r = CallRoutine(*m, 0xA659);
  ASSERT_TRUE(r.returned) << MachineEventText(r.event);
  EXPECT_EQ(Word(*m, 0x7A), 0x1000);
  EXPECT_EQ(Word(*m, 0x41), 0x1000);
  EXPECT_EQ(Word(*m, 0x2F), 0x1234);
  EXPECT_EQ(Word(*m, 0x31), 0x1234);
  EXPECT_EQ(Word(*m, 0x33), 0x9000);
  EXPECT_EQ(m->ram[0x16], 0x19);
  EXPECT_EQ(m->ram[0x99], 0);  // CLALL's channels: keyboard and screen
  EXPECT_EQ(m->ram[0x9A], 3);
  EXPECT_EQ(m->cpu.sp, 0xFA);  // returned from below $FA
}

TEST(BasicStart, ChrgetReadsTheTextLikeBasic) {
  auto m = AtTheRunJump();
  // " 1  2:A;/" then the line's end, starting across a page boundary.
  const std::string text = " 1  2:A;/";
  for (size_t i = 0; i < text.size(); ++i) m->ram[0xC300 + i] = static_cast<uint8_t>(text[i]);
  m->ram[0xC300 + text.size()] = 0;
  PutLe16(m->ram, 0x7A, 0xC2FF);
  struct Step {
    char a;
    bool digit;  // carry clear
    bool end;    // Z: ':' or the 0 ending the line
    uint16_t txtptr;
  };
  const Step steps[] = {{'1', true, false, 0xC301}, {'2', true, false, 0xC304}, {':', false, true, 0xC305},
                        {'A', false, false, 0xC306}, {';', false, false, 0xC307}, {'/', false, false, 0xC308},
                        {0, false, true, 0xC309}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.txtptr);
    const CallResult r = CallRoutine(*m, 0x0073);
    ASSERT_TRUE(r.returned) << MachineEventText(r.event);
    EXPECT_EQ(r.a, static_cast<uint8_t>(s.a));
    EXPECT_EQ((r.p & kFlagC) == 0, s.digit);
    EXPECT_EQ((r.p & kFlagZ) != 0, s.end);
    EXPECT_EQ(Word(*m, 0x7A), s.txtptr);
  }
  // CHRGOT ($79) gives the current character again.
  PutLe16(m->ram, 0x7A, 0xC304);
  const CallResult r = CallRoutine(*m, 0x0079);
  EXPECT_EQ(r.a, '2');
  EXPECT_EQ(r.p & kFlagC, 0);
  EXPECT_EQ(Word(*m, 0x7A), 0xC304);
}

// A 6502 program that leaves its own IRQ handler in $0314 is caught when it
// hands over to BASIC; the same start without it is not.
TEST(BasicHandOver, AProgramThatKeptItsOwnVectorIsReported) {
  for (const char* program : {"basic_start", "basic_own_irq"}) {
    SCOPED_TRACE(program);
    auto m = zqtest::MachineWith(zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, zqtest::Program(program)}}));
    MachineEvent event;
    const EventKind kind = MachineRun(*m, 3'000'000, event);
    if (std::string(program) == "basic_start") {
      EXPECT_EQ(kind, EventKind::kHandOver);
      EXPECT_EQ(MachineEventText(event), "BASIC run program at $A7AE");
    } else {
      EXPECT_EQ(kind, EventKind::kBadBasicState);
      EXPECT_EQ(MachineEventText(event),
                "BASIC run program at $A7AE with a bad BASIC state: vector $0314 is $C000, not $EA31");
      EXPECT_EQ(event.problems, "vector $0314 is $C000, not $EA31");
    }
    EXPECT_EQ(event.address, 0xA7AE);
  }
}

TEST(BasicHandOver, EachPointChecksWhatItsBasicNeeds) {
  struct Case {
    const char* what;
    uint16_t point;  // where the program jumps instead of $A7AE
    std::function<void(Machine&)> change;
    const char* problems;  // "" for none
  };
  const auto word = [](uint16_t at, uint16_t value) { return [=](Machine& m) { PutLe16(m.ram, at, value); }; };
  const auto byte = [](uint16_t at, uint8_t value) { return [=](Machine& m) { m.ram[at] = value; }; };
  const std::vector<Case> cases = {
      {"as the cartridge left it", 0xA7AE, [](Machine&) {}, ""},
      {"NMI vector", 0xA7AE, word(0x0318, 0x1234), "vector $0318 is $1234, not $FE47"},
      {"LOAD vector", 0xA7AE, word(0x0330, 0xC000), "vector $0330 is $C000, not $F4A5"},
      {"execute vector", 0xA7AE, word(0x0308, 0x9000), "vector $0308 is $9000, not $A7E4"},
      {"byte before the program", 0xA7AE, byte(0x0800, 0x01), "$0800 is not 0"},
      {"CHRGET", 0xA7AE, byte(0x0084, 0xEA), "CHRGET missing"},
      {"TXTPTR", 0xA7AE, word(0x7A, 0x0801), "TXTPTR is $0801, not TXTTAB - 1 $0800"},
      {"VARTAB below TXTTAB", 0xA7AE, word(0x2D, 0x0700),
       "TXTTAB $0801, VARTAB $0700 and MEMSIZ $8000 are out of order; ARYTAB is $0813, not VARTAB $0700; "
       "STREND is $0813, not VARTAB $0700"},
      {"MEMSIZ over the cartridge", 0xA7AE,
       [](Machine& m) {
         PutLe16(m.ram, 0x37, 0xA000);
         PutLe16(m.ram, 0x33, 0xA000);
       },
       "MEMSIZ $A000 is above RAM: $8000 is ROML"},
      {"arrays", 0xA7AE, word(0x2F, 0x0900), "ARYTAB is $0900, not VARTAB $0813"},
      {"strings", 0xA7AE, word(0x33, 0x7000), "FRETOP is $7000, not MEMSIZ $8000"},
      {"DATA pointer", 0xA7AE, word(0x41, 0x0000), "the DATA pointer is $0000, not TXTTAB - 1 $0800"},
      {"descriptor stack", 0xA7AE, byte(0x16, 0x00), "the string descriptor stack pointer $16 is $00, not $19"},
      // READY: the same, but TXTPTR is its own business.
      {"READY", 0xA474, word(0x7A, 0x0801), ""},
      {"READY, IRQ vector", 0xA474, word(0x0314, 0x8010), "vector $0314 is $8010, not $EA31"},
      {"READY, main loop vector", 0xA474, word(0x0302, 0x8010), "vector $0302 is $8010, not $A483"},
      // RUN clears by itself.
      {"RUN", 0xA871, word(0x2F, 0x0900), ""},
      {"RUN, byte before the program", 0xA871, byte(0x0800, 0xFF), "$0800 is not 0"},
      // The warm start needs BASIC's vectors and CHRGET, the cold start sets them itself.
      {"warm start", 0xE37B, word(0x2D, 0x0700), ""},
      {"warm start, BASIC off", 0xE37B, [](Machine& m) { m.Write(0x01, 0x36); },
       "BASIC, I/O and KERNAL are not all visible ($01 reads $36)"},
      {"warm start, CHRGET", 0xE37B, byte(0x73, 0x00), "CHRGET missing"},
      {"cold start", 0xE394, [](Machine& m) { m.ram[0x73] = 0; PutLe16(m.ram, 0x0304, 0); }, ""},
      {"cold start, BRK vector", 0xE394, word(0x0316, 0x0000), "vector $0316 is $0000, not $FE66"},
  };
  const char* names[] = {"BASIC run program", "BASIC READY", "BASIC RUN", "BASIC warm start", "BASIC cold start"};
  const uint16_t points[] = {0xA7AE, 0xA474, 0xA871, 0xE37B, 0xE394};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = AtTheRunJump();
    c.change(*m);
    m->cpu.pc = c.point;
    m->resumeAt = -1;
    MachineEvent event;
    const EventKind kind = MachineRun(*m, 1000, event);
    const char* name = "";
    for (int i = 0; i < 5; ++i) {
      if (points[i] == c.point) name = names[i];
    }
    char at[80];
    std::snprintf(at, sizeof at, "%s at $%04X", name, c.point);
    if (*c.problems) {
      EXPECT_EQ(kind, EventKind::kBadBasicState);
      EXPECT_EQ(MachineEventText(event), std::string(at) + " with a bad BASIC state: " + c.problems);
    } else {
      EXPECT_EQ(kind, EventKind::kHandOver);
      EXPECT_EQ(MachineEventText(event), at);
    }
  }
}

// A BASIC program at $0801 from its lines (number, tokenised text), with
// the links and the two 0 bytes of the end, as LOAD would leave it.
std::vector<uint8_t> BasicProgram(const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& lines) {
  std::vector<uint8_t> out;
  for (const auto& [number, text] : lines) {
    const uint16_t next = static_cast<uint16_t>(0x0801 + out.size() + 4 + text.size() + 1);
    out.insert(out.end(), {static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8), static_cast<uint8_t>(number),
                           static_cast<uint8_t>(number >> 8)});
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
  }
  out.insert(out.end(), {0, 0});
  return out;
}

std::vector<uint8_t> Tokens(uint8_t token, const std::string& rest) {
  std::vector<uint8_t> text(1, token);
  for (char c : rest) text.push_back(static_cast<uint8_t>(c));
  return text;
}

constexpr uint8_t kSys = 0x9E, kPrint = 0x99;

// The machine at $A7AE with `program` in place of basic_start's and the
// state $A659 leaves (TXTPTR at $0800, nothing stored), and a routine at
// $C000 that counts its calls in $C100.
std::unique_ptr<Machine> AtTheRunLoop(const std::vector<uint8_t>& program) {
  auto m = AtTheRunJump();
  std::copy(program.begin(), program.end(), m->ram.begin() + 0x0801);
  const uint16_t end = static_cast<uint16_t>(0x0801 + program.size());
  for (uint16_t cell : {0x2D, 0x2F, 0x31}) PutLe16(m->ram, cell, end);  // VARTAB, ARYTAB, STREND
  const uint8_t routine[] = {0xEE, 0x00, 0xC1, 0x60};                    // INC $C100, RTS
  std::copy(std::begin(routine), std::end(routine), m->ram.begin() + 0xC000);
  m->ram[0xC100] = 0;
  m->cpu.pc = 0xA7AE;
  m->resumeAt = -1;
  return m;
}

// The interpreter loop runs a program whose lines are SYS statements with a
// decimal address when a run goes on from the hand-over there, as BASIC
// would, to READY; on the stand-in any other statement stops the run at the
// execute point it does not model (the computer's own BASIC runs it).
TEST(BasicRunLoop, FollowedItCallsEachSysLineThenReady) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> lines;
    int calls;
    uint16_t stop;
    const char* event;
  };
  const char* ready = "BASIC READY at $A474";
  const char* execute = "unmodelled ROM routine BASIC execute (vector $0308) at $A7E4";
  const Case cases[] = {
      {"one SYS line", {{10, Tokens(kSys, "49152")}}, 1, 0xA474, ready},
      {"blanks around the address", {{10, Tokens(kSys, "  49152  ")}}, 1, 0xA474, ready},
      {"two SYS lines", {{10, Tokens(kSys, "49152")}, {20, Tokens(kSys, "49152")}}, 2, 0xA474, ready},
      {"an empty program", {}, 0, 0xA474, ready},
      {"another statement", {{10, Tokens(kPrint, "\"HI\"")}}, 0, 0xA7E4, execute},
      {"SYS, then another statement", {{10, Tokens(kSys, "49152")}, {20, Tokens(kPrint, "")}}, 1, 0xA7E4, execute},
      {"a second statement on the line", {{10, Tokens(kSys, "49152:")}}, 0, 0xA7E4, execute},
      {"no address", {{10, Tokens(kSys, "")}}, 0, 0xA7E4, execute},
      {"an expression", {{10, Tokens(kSys, "49152+1")}}, 0, 0xA7E4, execute},
      {"an address past 65535", {{10, Tokens(kSys, "65536")}}, 0, 0xA7E4, execute},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool toReady = c.event == ready;
    if (!toReady && zqtest::TestsOnRealRoms()) continue;
    auto m = AtTheRunLoop(BasicProgram(c.lines));
    MachineEvent event;
    ASSERT_EQ(MachineRun(*m, 100'000, event), EventKind::kHandOver);  // it stops before the loop runs
    EXPECT_EQ(MachineEventText(event), "BASIC run program at $A7AE");
    EXPECT_EQ(m->ram[0xC100], 0);
    if (toReady) {
      event = zqtest::RunToReady(*m, 100'000);
    } else {
      MachineRunFollowing(*m, 100'000, event);
    }
    EXPECT_EQ(MachineEventText(event), c.event);
    EXPECT_EQ(event.address, c.stop);
    EXPECT_EQ(m->ram[0xC100], c.calls);
  }
}

TEST(BasicRunLoop, ThePlainRunStopsAtTheStandInsReady) {
  ZQ_STAND_IN_ONLY();  // the stand-in's READY holds no code: every run stops there
  auto m = AtTheRunLoop(BasicProgram({{10, Tokens(kSys, "49152")}}));
  MachineEvent event;
  for (int i = 0; i < 2; ++i) {  // resumed without following: the loop runs, the next stop is READY
    ASSERT_NE(MachineRun(*m, 100'000, event), EventKind::kCycles);
  }
  EXPECT_EQ(MachineEventText(event), "BASIC READY at $A474");
  EXPECT_EQ(m->ram[0xC100], 1);
}

TEST(BasicRunLoop, ABadStateKeepsTheHandOver) {
  auto m = AtTheRunLoop(BasicProgram({{10, Tokens(kSys, "49152")}}));
  MachineEvent event;
  PutLe16(m->ram, 0x0314, 0xC000);
  EXPECT_EQ(MachineRunFollowing(*m, 100'000, event), EventKind::kBadBasicState);
  EXPECT_EQ(MachineEventText(event),
            "BASIC run program at $A7AE with a bad BASIC state: vector $0314 is $C000, not $EA31");
  EXPECT_EQ(m->ram[0xC100], 0);
}

// The cells the machine's checks read are the ones the 6502 programs name.
TEST(SystemCells, AreTheKernalIncludesCells) {
  // Lines "NAME = $hex ; comment".
  std::map<std::string, long> inc;
  std::ifstream in(zqtest::SourceDir() + "/image/assets/defs/kernal.inc");
  for (std::string text; std::getline(in, text);) {
    std::istringstream words(text.substr(0, text.find(';')));
    std::string name, equals, value;
    if (words >> name >> equals >> value && equals == "=" && value.size() > 1 && value[0] == '$') {
      inc[name] = std::stol(value.substr(1), nullptr, 16);
    }
  }
  ASSERT_FALSE(inc.empty());
  for (const SystemCell& cell : kSystemCells) {
    ASSERT_TRUE(inc.count(cell.name)) << cell.name;
    EXPECT_EQ(inc[cell.name], cell.address) << cell.name;
  }
}

}  // namespace
}  // namespace zq::machine
