// The synthetic KERNAL's keyboard and the routines the menus call, against
// the reference (c64-hardware.md §2.3, §6.1, §10): keys typed through the
// real path (the IRQ through $0314, SCNKEY, the buffer, GETIN), the
// decoding cells, the buffer limit, key repeat, GETIN, STOP, PLOT, SETLFS,
// SETNAM, READST, the LOAD entry and the jump table's vectored entries.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "machine/chips/keyboard.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "disk_fixtures.h"
#include "machine_fixtures.h"
#include "petscii_keys.h"

namespace zq::machine {
namespace {

using zqtest::Booted;
using zqtest::CallResult;
using zqtest::CallRoutine;
using zqtest::Regs;
using zqtest::RunCycles;

constexpr uint64_t kJiffy = 16421 + 1;  // CIA 1 timer A period on PAL
constexpr uint16_t kLog = 0xC000;       // kernal_keys.s: the codes GETIN returned
constexpr uint16_t kLogCount = 0x02;
constexpr uint16_t kIdle = 0xC180;      // a JMP * in RAM

uint16_t Word(const Machine& m, uint16_t a) { return Le16(m.ram, a); }

std::vector<uint8_t> Logged(const Machine& m) {
  return {m.ram.begin() + kLog, m.ram.begin() + kLog + m.ram[kLogCount]};
}

// Types the chords and runs until they are done and the program has read them.
void TypeAll(Machine& m, const std::vector<zqtest::TypedKey>& keys) {
  std::string list;
  for (const auto& k : keys) list += (list.empty() ? "" : ",") + k.keys;
  ASSERT_EQ(MachineTypeKeys(m, list), 0) << list;
  while (MachineTyping(m)) RunCycles(m, 100'000);
  RunCycles(m, 2 * kJiffy);
}

// The cartridge's GETIN loop left for a JMP * in RAM: keys stay in the buffer.
void Idle(Machine& m) {
  m.ram[kIdle] = 0x4C;
  m.ram[kIdle + 1] = static_cast<uint8_t>(kIdle);
  m.ram[kIdle + 2] = static_cast<uint8_t>(kIdle >> 8);
  m.cpu.pc = kIdle;
  m.resumeAt = -1;
}

TEST(KernalKeys, EveryKeyGivesItsCodeThroughGetin) {
  auto m = Booted("kernal_keys");
  std::vector<zqtest::TypedKey> keys = zqtest::kSingleKeys;
  for (const auto& list : {zqtest::LetterKeys("LSHIFT"), zqtest::LetterKeys("RSHIFT"), zqtest::kShiftChords}) {
    keys.insert(keys.end(), list.begin(), list.end());
  }
  // SHIFT, C= and CTRL alone give no code: typed in between, they add nothing.
  std::vector<zqtest::TypedKey> typed;
  std::vector<uint8_t> want;
  for (size_t i = 0; i < keys.size(); ++i) {
    typed.push_back(keys[i]);
    want.push_back(keys[i].code);
    if (i % 40 == 0) {
      for (const char* modifier : {"LSHIFT", "RSHIFT", "CBM", "CTRL"}) typed.push_back({modifier, 0});
    }
  }
  TypeAll(*m, typed);
  const std::vector<uint8_t> got = Logged(*m);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << keys[i].keys;
  EXPECT_EQ(m->ram[0xC6], 0);  // all read
}

TEST(KernalKeys, TheTableCoversEveryKeyOfTheMatrix) {
  std::set<std::string> named;
  for (const auto& k : zqtest::kSingleKeys) named.insert(k.keys);
  for (const auto& k : zqtest::LetterKeys("LSHIFT")) named.insert(k.keys);
  const std::set<std::string> noCode = {"LSHIFT", "RSHIFT", "CBM", "CTRL", "RESTORE"};
  for (const KeyInfo& key : KeyTable()) {
    if (key.column >= kCiaKeyColumns) continue;  // the C128's keys: no lines on a C64 (c128_keyboard_test.cpp)
    EXPECT_TRUE(named.count(key.name) + noCode.count(key.name) == 1) << key.name;
  }
}

TEST(KernalKeys, ScanFindsTheKeyAndTheModifiers) {
  struct ScanCase {
    std::vector<const char*> held;
    uint8_t key;       // $CB, and $C5 after the scan
    uint8_t modifiers;  // $028D
    uint16_t table;    // $F5/$F6, where §10.1 names it
  };
  const ScanCase cases[] = {
      {{}, 0x40, 0, 0x0000},  // no key down at all: the scan sets no table (RAMTAS's 0 stays)
      {{"A"}, 0x0A, 0, 0xEB81},
      {{"A", "S"}, 0x0D, 0, 0xEB81},  // the last key of the scan
      {{"STOP"}, 0x3F, 0, 0xEB81},
      {{"LSHIFT"}, 0x40, 1, 0xEBC2},
      {{"RSHIFT", "A"}, 0x0A, 1, 0xEBC2},
      {{"CBM"}, 0x40, 2, 0xEC03},
      {{"CTRL", "Q"}, 0x3E, 4, 0xEC78},
      {{"CTRL", "LSHIFT"}, 0x40, 5, 0xEC78},  // CTRL's table wins
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.key);
    auto m = Booted("kernal_keys");
    for (const char* key : c.held) ASSERT_EQ(MachinePressKey(*m, key, 0), 0);
    RunCycles(*m, 2 * kJiffy);
    EXPECT_EQ(m->ram[0xCB], c.key);
    EXPECT_EQ(m->ram[0xC5], c.key);
    EXPECT_EQ(m->ram[0x028D], c.modifiers);
    EXPECT_EQ(Word(*m, 0xF5), c.table);
  }
  // The pointer table at $EB79 lists the four tables.
  auto m = Booted("kernal_keys");
  const uint16_t tables[] = {0xEB81, 0xEBC2, 0xEC03, 0xEC78};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(MachinePeek(*m, 0xEB79 + 2 * i) | MachinePeek(*m, 0xEB7A + 2 * i) << 8, tables[i]);
  }
}

TEST(KernalKeys, ShiftAndCommodoreSwitchTheCharacterSetOncePerPress) {
  auto m = Booted("kernal_keys");
  EXPECT_EQ(ScreenLayout(*m).charset, Charset::kUpperGraphics);
  ASSERT_EQ(MachineTypeKeys(*m, "LSHIFT+CBM", 20 * kJiffy, 4 * kJiffy), 0);
  RunCycles(*m, 24 * kJiffy);
  EXPECT_EQ(m->Read(0xD018), 0x17);  // held for 20 scans: switched once
  EXPECT_EQ(ScreenLayout(*m).charset, Charset::kLowerUpper);
  ASSERT_EQ(MachineTypeKeys(*m, "RSHIFT+CBM"), 0);
  RunCycles(*m, 10 * kJiffy);
  EXPECT_EQ(m->Read(0xD018), 0x15);  // and back
  m->ram[0x0291] = 0x80;  // the switch locked
  ASSERT_EQ(MachineTypeKeys(*m, "LSHIFT+CBM"), 0);
  RunCycles(*m, 10 * kJiffy);
  EXPECT_EQ(m->Read(0xD018), 0x15);
  EXPECT_TRUE(Logged(*m).empty());
}

TEST(KernalKeys, TheBufferHoldsUpToXmaxKeys) {
  auto m = Booted("kernal_keys");
  Idle(*m);
  TypeAll(*m, {{"Q", 0}, {"W", 0}, {"E", 0}, {"R", 0}, {"T", 0}, {"Y", 0},
               {"U", 0}, {"I", 0}, {"O", 0}, {"P", 0}, {"A", 0}, {"S", 0}});
  EXPECT_EQ(m->ram[0x0289], 10);  // CINT's size
  EXPECT_EQ(m->ram[0xC6], 10);
  const std::string first10 = "QWERTYUIOP";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m->ram[0x0277 + i], first10[i]) << i;
  // A smaller limit.
  m->ram[0xC6] = 0;
  m->ram[0x0289] = 3;
  TypeAll(*m, {{"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}});
  EXPECT_EQ(m->ram[0xC6], 3);
  EXPECT_EQ(m->ram[0x0277], '1');
  EXPECT_EQ(m->ram[0x0279], '3');
}

TEST(KernalKeys, OnlyTheRepeatKeysRepeat) {
  // Held for 60 scans: a repeating key gives its code on the first, again
  // 16 scans later and then every 4 (the machine's delays, counted down in
  // $028C and $028B): 1 + 1 + (60 - 17) / 4 = 12.
  constexpr int kHeldScans = 60;
  constexpr int kRepeated = 12;
  struct RepeatCase {
    const char* keys;
    uint8_t flag;  // $028A
    int codes;
  };
  const RepeatCase cases[] = {
      {"DOWN", 0, kRepeated},   {"UP", 0, kRepeated},    {"RIGHT", 0, kRepeated},
      {"DEL", 0, kRepeated},    {"SPACE", 0, kRepeated}, {"INST", 0, kRepeated},
      {"A", 0, 1},              {"RETURN", 0, 1},        {"F1", 0, 1},
      {"LSHIFT+A", 0, 1},       {"A", 0x80, kRepeated},  {"DOWN", 0x40, 1},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " with $028A = " + std::to_string(c.flag));
    auto m = Booted("kernal_keys");
    EXPECT_EQ(m->ram[0x028A], 0);  // the default after the KERNAL's start
    m->ram[0x028A] = c.flag;
    ASSERT_EQ(MachineTypeKeys(*m, c.keys, kHeldScans * kJiffy, 0), 0);
    RunCycles(*m, (kHeldScans + 2) * kJiffy);
    const std::vector<uint8_t> got = Logged(*m);
    EXPECT_NEAR(static_cast<int>(got.size()), c.codes, c.codes > 1 ? 1 : 0);
    for (uint8_t code : got) EXPECT_EQ(code, got[0]);
  }
}

TEST(KernalKeys, GetinTakesTheFirstKeyOrGivesZero) {
  auto m = Booted("kernal_keys");
  Idle(*m);
  CallResult r = CallRoutine(*m, 0xFFE4, {0x55, 0x66, 0x77, true});
  ASSERT_TRUE(r.returned) << MachineEventText(r.event);
  EXPECT_EQ(r.a, 0);
  EXPECT_EQ(r.p & kFlagC, 0);
  for (bool masked : {false, true}) {
    SCOPED_TRACE(masked);
    m->ram[0xC6] = 2;
    m->ram[0x0277] = 'A';
    m->ram[0x0278] = 'B';
    if (masked) {
      m->cpu.p |= kFlagI;
      m->cpu.irqMasked = true;
    }
    r = CallRoutine(*m, 0xFFE4, {0, 0, 0, true});
    ASSERT_TRUE(r.returned) << MachineEventText(r.event);
    EXPECT_EQ(r.a, 'A');
    EXPECT_EQ(r.p & kFlagC, 0);
    EXPECT_EQ(r.p & kFlagI, 0);  // on, whatever the caller had
    EXPECT_EQ(m->ram[0xC6], 1);
    EXPECT_EQ(m->ram[0x0277], 'B');  // moved down
    m->cpu.p &= static_cast<uint8_t>(~kFlagI);
  }
  // Another input device goes on as CHRIN: device 8 with nothing open
  // does not talk (a time-out), and once the status is set CHRIN gives a
  // carriage return without reading.
  m->ram[0x99] = 8;
  m->ram[0x90] = 0;
  r = CallRoutine(*m, 0xFFE4);
  ASSERT_TRUE(r.returned) << MachineEventText(r.event);
  EXPECT_EQ(r.a, zqtest::kNoTalkerByte);
  EXPECT_EQ(m->ram[0x90], 0x42);
  r = CallRoutine(*m, 0xFFE4);
  ASSERT_TRUE(r.returned) << MachineEventText(r.event);
  EXPECT_EQ(r.a, 0x0D);
}

TEST(KernalKeys, StopTellsWhetherRunStopIsDown) {
  struct StopCase {
    std::vector<const char*> held;
    bool down;
  };
  // Z only when STOP is the one key down in its column (Q shares it); then
  // also CLRCHN and an empty keyboard buffer.
  const StopCase cases[] = {{{}, false}, {{"STOP"}, true}, {{"STOP", "Q"}, false}, {{"SPACE"}, false}, {{"A"}, false}};
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.held.empty() ? "none" : c.held[0]);
    auto m = Booted("kernal_keys");
    Idle(*m);
    for (const char* key : c.held) ASSERT_EQ(MachinePressKey(*m, key, 0), 0);
    RunCycles(*m, 2 * kJiffy);  // the IRQ's UDTIM reads the STOP key
    m->ram[0xC6] = 2;
    m->ram[0x99] = 8;
    const CallResult r = CallRoutine(*m, 0xFFE1);
    ASSERT_TRUE(r.returned) << MachineEventText(r.event);
    EXPECT_EQ((r.p & kFlagZ) != 0, c.down);
    EXPECT_EQ((m->ram[0x91] & 0x80) == 0, !c.held.empty() && std::string(c.held[0]) == "STOP");
    EXPECT_EQ(m->ram[0xC6], c.down ? 0 : 2);
    EXPECT_EQ(m->ram[0x99], c.down ? 0 : 8);
  }
}

TEST(KernalKeys, PlotSetsTheCursorAndItsLinePointers) {
  struct PlotCase {
    uint8_t row, column, screenPage;
    uint16_t line, colourLine;
  };
  const PlotCase cases[] = {
      {0, 0, 0x04, 0x0400, 0xD800},   {5, 7, 0x04, 0x04C8, 0xD8C8},   {6, 39, 0x04, 0x04F0, 0xD8F0},
      {24, 39, 0x04, 0x07C0, 0xDBC0}, {12, 0, 0xC0, 0xC1E0, 0xD9E0},
  };
  auto m = Booted("kernal_keys");
  Idle(*m);
  for (const PlotCase& c : cases) {
    SCOPED_TRACE(c.row * 100 + c.column);
    m->ram[0x0288] = c.screenPage;
    CallResult r = CallRoutine(*m, 0xFFF0, {0x5A, c.row, c.column, false});
    ASSERT_TRUE(r.returned) << MachineEventText(r.event);
    EXPECT_EQ(m->ram[0xD6], c.row);
    EXPECT_EQ(m->ram[0xD3], c.column);
    EXPECT_EQ(Word(*m, 0xD1), c.line);
    EXPECT_EQ(Word(*m, 0xF3), c.colourLine);
    r = CallRoutine(*m, 0xFFF0, {0, 0, 0, true});
    ASSERT_TRUE(r.returned) << MachineEventText(r.event);
    EXPECT_EQ(r.x, c.row);
    EXPECT_EQ(r.y, c.column);
  }
}

TEST(KernalKeys, FileParameterCalls) {
  auto m = Booted("kernal_keys");
  Idle(*m);
  ASSERT_TRUE(CallRoutine(*m, 0xFFBA, {2, 8, 15}).returned);  // SETLFS
  EXPECT_EQ(m->ram[0xB8], 2);
  EXPECT_EQ(m->ram[0xBA], 8);
  EXPECT_EQ(m->ram[0xB9], 15);
  ASSERT_TRUE(CallRoutine(*m, 0xFFBD, {5, 0x34, 0xC2}).returned);  // SETNAM
  EXPECT_EQ(m->ram[0xB7], 5);
  EXPECT_EQ(Word(*m, 0xBB), 0xC234);
  m->ram[0x90] = 0x42;
  const CallResult r = CallRoutine(*m, 0xFFB7);  // READST
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.a, 0x42);
  // LOAD keeps X/Y in $C3/$C4 for the routine behind ($0330), which gets
  // load or verify in A.
  constexpr uint16_t kTarget = 0xC1C0;
  PutLe16(m->ram, 0x0330, kTarget);
  MachineSetBreakpoint(*m, kTarget, true);
  const CallResult load = CallRoutine(*m, 0xFFD5, {1, 0x34, 0x12});
  MachineSetBreakpoint(*m, kTarget, false);
  EXPECT_EQ(MachineEventText(load.event), "breakpoint at $C1C0");
  EXPECT_EQ(m->cpu.a, 1);
  EXPECT_EQ(Le16(m->ram, 0xC3), 0x1234);
  PutLe16(m->ram, 0x0330, 0xF4A5);
  // CLRCHN without a drive: keyboard and screen again.
  m->ram[0x99] = 8;
  m->ram[0x9A] = 8;
  ASSERT_TRUE(CallRoutine(*m, 0xFFCC).returned);
  EXPECT_EQ(m->ram[0x99], 0);
  EXPECT_EQ(m->ram[0x9A], 3);
}

TEST(KernalKeys, ScnkeyAndUdtimCalledByAProgram) {
  auto m = Booted("kernal_keys");
  Idle(*m);
  m->cpu.p |= kFlagI;  // no IRQ: only the calls scan
  m->cpu.irqMasked = true;
  ASSERT_EQ(MachinePressKey(*m, "G", 0), 0);
  ASSERT_EQ(MachinePressKey(*m, "STOP", 0), 0);
  m->ram[0xA0] = 0x00;
  m->ram[0xA1] = 0x12;
  m->ram[0xA2] = 0xFF;
  ASSERT_TRUE(CallRoutine(*m, 0xFFEA).returned);  // UDTIM
  EXPECT_EQ(m->ram[0xA1], 0x13);
  EXPECT_EQ(m->ram[0xA2], 0x00);
  EXPECT_EQ(m->ram[0x91] & 0x80, 0);
  ASSERT_EQ(MachineReleaseKey(*m, "STOP"), 0);
  ASSERT_TRUE(CallRoutine(*m, 0xFF9F).returned);  // SCNKEY
  EXPECT_EQ(m->ram[0xC6], 1);
  EXPECT_EQ(m->ram[0x0277], 'G');
  ASSERT_TRUE(CallRoutine(*m, 0xFF9F).returned);  // still held: not new
  EXPECT_EQ(m->ram[0xC6], 1);
}

TEST(KernalKeys, JumpTableEntriesGoThroughTheirVectors) {
  struct Entry {
    uint16_t entry, vector;
  };
  const Entry entries[] = {{0xFFC0, 0x031A}, {0xFFC3, 0x031C}, {0xFFC6, 0x031E}, {0xFFC9, 0x0320},
                           {0xFFCC, 0x0322}, {0xFFCF, 0x0324}, {0xFFD2, 0x0326}, {0xFFD5, 0x0330},
                           {0xFFE1, 0x0328}, {0xFFE4, 0x032A}, {0xFFE7, 0x032C}};
  auto m = Booted("kernal_keys");
  Idle(*m);
  constexpr uint16_t kTarget = 0xC1C0;
  m->ram[kTarget] = 0x60;  // RTS
  MachineSetBreakpoint(*m, kTarget, true);
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.entry);
    const uint16_t old = Word(*m, e.vector);
    PutLe16(m->ram, e.vector, kTarget);
    const CallResult r = CallRoutine(*m, e.entry);
    EXPECT_EQ(r.event.kind, EventKind::kBreakpoint);
    EXPECT_EQ(r.event.address, kTarget);
    PutLe16(m->ram, e.vector, old);
  }
}

TEST(KernalKeys, TypedKeysWaitForTheirTurn) {
  auto m = Booted("kernal_keys");
  ASSERT_EQ(MachineTypeKeys(*m, "A,B"), 0);
  ASSERT_EQ(MachineTypeKeys(*m, "C"), 0);  // after the first list
  EXPECT_TRUE(MachineTyping(*m));
  EXPECT_EQ(MachineTypeKeys(*m, "A,NOPE"), -1);
  EXPECT_EQ(MachineTypeKeys(*m, "A", 0), -1);
  // Short runs: the keys come as the cycles pass, whatever the slices.
  for (int i = 0; i < 40; ++i) RunCycles(*m, 7'000);
  EXPECT_EQ(Logged(*m), std::vector<uint8_t>({'A', 'B', 'C'}));
  EXPECT_FALSE(MachineTyping(*m));
  EXPECT_TRUE(m->held.empty());
}

}  // namespace
}  // namespace zq::machine
