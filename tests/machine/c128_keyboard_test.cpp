// The C128's keyboard against the reference (c128-264-firmware.md §2, §4):
// the three extra columns through $D02F, the keys GETIN returns for them,
// the function keys as strings, the buffer at $034A with its count at $D0,
// GETIN's exit, and the editor IRQ's VIC shadow VM1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/chips/keyboard.h"
#include "machine/machine.h"
#include "machine_fixtures.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

constexpr uint16_t kLogger = 0x1300;  // GETIN in a loop, the codes to kLog
constexpr uint16_t kLog = 0x1400;
constexpr uint16_t kLogCount = 0x12FF;
constexpr uint16_t kIdle = 0x1380;    // JMP *
constexpr uint16_t kNdx = 0xD0, kKyndx = 0xD1, kKeyd = 0x034A, kPkybuf = 0x1000;

// A C128 at READY (interrupts on, the editor's IRQ scanning the keys) with
// the logger and the idle loop in RAM 0.
std::unique_ptr<Machine> Ready() {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine(Model::kC128);
  EXPECT_EQ(MachineEventText(zqtest::RunToReady(*m)), "BASIC READY at $4D37");
  // loop: JSR $FFE4; BEQ loop; LDX count; STA log,X; INC count; JMP loop
  const std::vector<uint8_t> logger = {0x20, 0xE4, 0xFF, 0xF0, 0xFB, 0xAE, 0xFF, 0x12, 0x9D, 0x00,
                                       0x14, 0xEE, 0xFF, 0x12, 0x4C, 0x00, 0x13};
  std::copy(logger.begin(), logger.end(), m->ram.begin() + kLogger);
  const std::vector<uint8_t> idle = {0x4C, 0x80, 0x13};
  std::copy(idle.begin(), idle.end(), m->ram.begin() + kIdle);
  m->ram[kLogCount] = 0;
  return m;
}

void RunFrom(Machine& m, uint16_t pc, uint64_t cycles) {
  m.cpu.pc = pc;
  m.resumeAt = -1;
  zqtest::RunCycles(m, cycles);
}

// Types the key list while the logger runs; the codes it got.
std::vector<uint8_t> TypeAndLog(Machine& m, const std::string& keys, uint16_t start = kLogger) {
  if (!keys.empty()) {
    EXPECT_EQ(MachineTypeKeys(m, keys), 0) << keys;
  }
  m.cpu.pc = start;
  m.resumeAt = -1;
  while (MachineTyping(m)) zqtest::RunCycles(m, 100'000);
  zqtest::RunCycles(m, 200'000);
  return {m.ram.begin() + kLog, m.ram.begin() + kLog + m.ram[kLogCount]};
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

TEST(C128Keys, TheExtraColumnsReadThroughD02F) {
  auto m = Ready();
  m->Write(0xDC02, 0xFF);
  m->Write(0xDC03, 0x00);
  ASSERT_EQ(MachinePressKey(*m, "HELP", 0), 0);      // K0 row 0
  ASSERT_EQ(MachinePressKey(*m, "LINEFEED", 0), 0);  // K1 row 3
  ASSERT_EQ(MachinePressKey(*m, "NOSCROLL", 0), 0);  // K2 row 7
  m->Write(0xDC00, 0xFF);  // no CIA column
  const struct {
    uint8_t lines, rows;
  } cases[] = {{0xFE, 0xFE}, {0xFD, 0xF7}, {0xFB, 0x7F}, {0xFF, 0xFF}, {0xFC, 0xF6}};
  for (const auto& c : cases) {
    m->Write(0xD02F, c.lines);
    EXPECT_EQ(m->Read(0xDC01), c.rows) << std::hex << int(c.lines);
    EXPECT_EQ(m->Read(0xD02F), c.lines | 0xF8);
  }
  // With every extra line released, CIA 1's columns alone.
  m->Write(0xD02F, 0xFF);
  m->Write(0xDC00, 0x00);
  EXPECT_EQ(m->Read(0xDC01), 0xFF);

  // A C64 has neither the keys nor the lines: its keyboard names no HELP.
  std::unique_ptr<Machine> c64;
  c64 = zqtest::NewMachine();
  ASSERT_TRUE(c64);
  EXPECT_EQ(MachinePressKey(*c64, "HELP", 0), -1);
}

TEST(C128Keys, GetinGivesTheCodesOfTheExtraKeys) {
  auto m = Ready();
  // The reference's table: normal and SHIFT codes of the C128's own keys,
  // and in the C= and CTRL tables the SHIFT codes.
  const struct {
    const char* keys;
    uint8_t code;
  } cases[] = {
      {"ESC", 0x1B},           {"TAB", 0x09},           {"LINEFEED", 0x0A},      {"ENTER", 0x0D},
      {"CRSRUP", 0x91},        {"CRSRDOWN", 0x11},      {"CRSRLEFT", 0x9D},      {"CRSRRIGHT", 0x1D},
      {"KP0", 0x30},           {"KP1", 0x31},           {"KP2", 0x32},           {"KP3", 0x33},
      {"KP4", 0x34},           {"KP5", 0x35},           {"KP6", 0x36},           {"KP7", 0x37},
      {"KP8", 0x38},           {"KP9", 0x39},           {"KPPERIOD", 0x2E},      {"KPPLUS", 0x2B},
      {"KPMINUS", 0x2D},       {"LSHIFT+TAB", 0x18},    {"LSHIFT+ENTER", 0x8D},  {"LSHIFT+ESC", 0x1B},
      {"RSHIFT+KP5", 0x35},    {"LSHIFT+CRSRUP", 0x91}, {"CBM+TAB", 0x18},       {"CTRL+ENTER", 0x8D},
      {"A", 0x41},             {"LSHIFT+A", 0xC1},      {"RETURN", 0x0D},        {"STOP", 0x03},
  };
  std::string keys;
  std::vector<uint8_t> want;
  for (const auto& c : cases) {
    keys += (keys.empty() ? "" : ",") + std::string(c.keys);
    want.push_back(c.code);
  }
  // ALT alone and NO SCROLL give nothing.
  keys += ",ALT,NOSCROLL,ESC";
  want.push_back(0x1B);
  EXPECT_EQ(TypeAndLog(*m, keys), want);
}

TEST(C128Keys, FunctionKeysComeAsTheirStrings) {
  auto m = Ready();
  // The defaults of the reference: F1 GRAPHIC, F2 DLOAD", F3 DIRECTORY and
  // RETURN, F7 LIST and RETURN, HELP, SHIFT+RUN.
  std::vector<uint8_t> want = Text("GRAPHIC");
  for (const char* s : {"DLOAD\"", "DIRECTORY\r", "LIST\r", "HELP\r", "D"}) {
    const std::vector<uint8_t> t = Text(s);
    want.insert(want.end(), t.begin(), t.end());
  }
  want.push_back(0xCC);
  for (uint8_t c : Text("\"*\rRUN\r")) want.push_back(c);
  EXPECT_EQ(TypeAndLog(*m, "F1,F2,F3,F7,HELP,LSHIFT+STOP"), want);
  EXPECT_EQ(m->ram[kKyndx], 0);
}

TEST(C128Keys, OneByteStringsGiveTheRawCodesAndEmptyOnesNothing) {
  auto m = Ready();
  // F1 $85, F2 none, F3 $86, F4 none, F5 $87, F6 none, F7 $88, F8 none,
  // SHIFT+RUN none, HELP $84.
  const uint8_t lengths[10] = {1, 0, 1, 0, 1, 0, 1, 0, 0, 1};
  const uint8_t text[] = {0x85, 0x86, 0x87, 0x88, 0x84};
  std::copy(std::begin(lengths), std::end(lengths), m->ram.begin() + kPkybuf);
  std::copy(std::begin(text), std::end(text), m->ram.begin() + kPkybuf + 10);
  EXPECT_EQ(TypeAndLog(*m, "F1,F2,F3,F4,F5,F6,F7,F8,LSHIFT+STOP,HELP"),
            (std::vector<uint8_t>{0x85, 0x86, 0x87, 0x88, 0x84}));
}

TEST(C128Keys, ANewFunctionKeyWhileAStringWaitsIsIgnored) {
  auto m = Ready();
  // Nothing reads the keys while F1 and F3 are typed: the scan starts
  // GRAPHIC and drops F3; the buffer takes A.
  RunFrom(*m, kIdle, 1000);
  ASSERT_EQ(MachineTypeKeys(*m, "F1,F3,A"), 0);
  while (MachineTyping(*m)) zqtest::RunCycles(*m, 100'000);
  EXPECT_EQ(m->ram[kKyndx], 7);
  EXPECT_EQ(m->ram[kNdx], 1);
  EXPECT_EQ(m->ram[kKeyd], 'A');
  // GETIN hands out the string first, then the buffer.
  std::vector<uint8_t> want = Text("GRAPHICA");
  EXPECT_EQ(TypeAndLog(*m, ""), want);
}

TEST(C128Keys, TheBufferHoldsUpToXmaxKeys) {
  auto m = Ready();
  RunFrom(*m, kIdle, 1000);
  ASSERT_EQ(MachineTypeKeys(*m, "A,B,C,D,E,F,G,H,I,J,K,L"), 0);
  while (MachineTyping(*m)) zqtest::RunCycles(*m, 100'000);
  EXPECT_EQ(m->ram[kNdx], 10);  // XMAX $0A20 = 10
  EXPECT_EQ(std::vector<uint8_t>(m->ram.begin() + kKeyd, m->ram.begin() + kKeyd + 10), Text("ABCDEFGHIJ"));
}

TEST(C128Keys, GetinEndsWithInterruptsOnAndCarryClear) {
  auto m = Ready();
  // SEI, SEC, JSR $FFE4, STA $1391, PHP, PLA, STA $1390, JMP * with one
  // key in the buffer, and then with none (A = 0, C = 0, interrupts as they
  // were).
  const std::vector<uint8_t> code = {0x78, 0x38, 0x20, 0xE4, 0xFF, 0x8D, 0x91, 0x13,
                                     0x08, 0x68, 0x8D, 0x90, 0x13, 0x4C, 0x0D, 0x13};
  for (int keys : {1, 0}) {
    std::copy(code.begin(), code.end(), m->ram.begin() + 0x1300);
    m->ram[kKeyd] = 'Q';
    m->ram[kNdx] = static_cast<uint8_t>(keys);
    m->ram[kKyndx] = 0;
    m->cpu.pc = 0x1300;
    m->resumeAt = -1;
    MachineSetBreakpoint(*m, 0x130D, true);
    MachineEvent event;
    MachineRun(*m, 100'000, event);
    ASSERT_EQ(MachineEventText(event), "breakpoint at $130D");
    const uint8_t p = m->ram[0x1390];
    EXPECT_EQ(p & kFlagC, 0) << keys;
    EXPECT_EQ(p & kFlagI, keys ? 0 : kFlagI) << keys;
    EXPECT_EQ(m->ram[0x1391], keys ? 'Q' : 0) << keys;
    MachineSetBreakpoint(*m, 0x130D, false);
  }
}

TEST(C128Editor, VmOneGoesToD018EveryFrameUnlessGraphmIsFF) {
  auto m = Ready();
  RunFrom(*m, kIdle, 1000);
  m->Write(0x0A2C, 0x16);  // VM1: the lower/upper set
  zqtest::RunCycles(*m, 40'000);
  EXPECT_EQ(m->c64->vic.reg[0x18], 0x16);
  m->Write(0xD018, 0x14);  // lasts until the next frame
  zqtest::RunCycles(*m, 40'000);
  EXPECT_EQ(m->c64->vic.reg[0x18], 0x16);
  m->Write(0x00D8, 0xFF);  // GRAPHM: the program owns the VIC
  m->Write(0xD018, 0x14);
  zqtest::RunCycles(*m, 40'000);
  EXPECT_EQ(m->c64->vic.reg[0x18], 0x14);
  // SHIFT+C= flips VM1's bit 1 once per press.
  m->Write(0x00D8, 0x00);
  ASSERT_EQ(MachineTypeKeys(*m, "LSHIFT+CBM"), 0);
  while (MachineTyping(*m)) zqtest::RunCycles(*m, 100'000);
  EXPECT_EQ(m->ram[0x0A2C], 0x14);
}

}  // namespace
}  // namespace zq::machine
