// Booting and page turning: the rule that a menu is up, the events that
// end a boot, typing keys, and the tests' own two-page menu cartridge.
#include "preview/menu_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/screen.h"
#include "preview/screen_shot.h"
#include "preview_fixtures.h"
#include "machine/test_roms.h"

namespace zq::preview {
namespace {

using machine::Machine;

constexpr uint16_t kProgram = 0xC000;

// A machine without a cartridge, after the KERNAL's RESTOR (the default
// vectors, GETIN's among them) and its set-up of the keyboard buffer (10
// keys at most), running `code` from $C000 with the stack empty.
std::unique_ptr<Machine> Running(const std::vector<uint8_t>& code) {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine();
  constexpr uint16_t kSetUp = 0xC800;  // JSR RESTOR; JMP *
  const std::vector<uint8_t> setUp = {0x20, 0x8A, 0xFF, 0x4C, 0x03, 0xC8};
  std::copy(setUp.begin(), setUp.end(), m->ram.begin() + kSetUp);
  m->cpu.pc = kSetUp;
  m->cpu.p |= machine::kFlagI;
  m->resumeAt = -1;
  machine::MachineSetBreakpoint(*m, kSetUp + 3, true);
  machine::MachineEvent event;
  EXPECT_EQ(machine::MachineRun(*m, 10'000, event), machine::EventKind::kBreakpoint) << MachineEventText(event);
  machine::MachineSetBreakpoint(*m, kSetUp + 3, false);
  std::copy(code.begin(), code.end(), m->ram.begin() + kProgram);
  m->ram[0x99] = 0;     // input from the keyboard
  m->ram[0xC6] = 0;     // no key in the buffer
  m->ram[0x0289] = 10;  // XMAX
  m->cpu.pc = kProgram;
  m->cpu.sp = 0xFF;
  m->resumeAt = -1;
  return m;
}

// A key loop: JSR GETIN; BEQ loop; STA $10; then waits at $C007.
const std::vector<uint8_t> kKeyLoop = {0x20, 0xE4, 0xFF, 0xF0, 0xFB, 0x85, 0x10, 0x4C, 0x07, 0xC0};

TEST(MenuWait, AProgramWaitingForAKeyIsUpAndTakesTheKeyTyped) {
  auto m = Running(kKeyLoop);
  KeyWatch watch;
  KeyWatchInstall(*m, watch);
  std::string why;
  ASSERT_EQ(RunUntilWaiting(*m, watch, 1'000'000, why), 0) << why;
  EXPECT_GE(watch.emptyPolls, kWaitPolls);
  EXPECT_EQ(m->cpu.pc, 0xF13E);  // in the loop, at GETIN
  ASSERT_EQ(TypeKey(*m, kPetsciiF7), 0);
  EXPECT_EQ(m->ram[0xC6], 1);
  EXPECT_EQ(m->ram[0x0277], kPetsciiF7);
  // Taken: the program leaves the loop, and waits no more for a key.
  EXPECT_EQ(RunUntilWaiting(*m, watch, 200'000, why), 1);
  EXPECT_EQ(why, "cycle limit reached at $C007");
  EXPECT_EQ(m->ram[0x10], kPetsciiF7);
}

TEST(MenuWait, EventsThatEndTheBootAreNamed) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    uint8_t device;
    const char* why;
  };
  const Case cases[] = {
      {"undocumented opcode", {0xEA, 0x02}, 0, "undocumented opcode $02 at $C001"},
      {"no key asked for", {0x4C, 0x00, 0xC0}, 0, "cycle limit reached at $C000"},
      // (the stand-in's: the computers' own ROMs have every routine)
      {"unmodelled ROM routine", {0x20, 0xD2, 0xFF}, 0, "unmodelled ROM routine KERNAL CHROUT (vector $0326) at $F1CA"},
      {"GETIN from another device", kKeyLoop, 2, "KERNAL GETIN from input device 2"},
      {"BASIC's READY", {0x4C, 0x74, 0xA4}, 0, "BASIC READY at $A474"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (zqtest::TestsOnRealRoms() && std::string(c.what) == "unmodelled ROM routine") continue;
    auto m = Running(c.code);
    m->ram[0x99] = c.device;
    KeyWatch watch;
    KeyWatchInstall(*m, watch);
    std::string why;
    EXPECT_EQ(RunUntilWaiting(*m, watch, 500'000, why), 1);
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;  // READY goes on to name the BASIC state
  }
}

TEST(MenuWait, KeysFillTheBufferUpToItsSize) {
  auto m = Running(kKeyLoop);
  m->ram[0x0289] = 3;
  m->ram[0x027A] = 0xEE;
  for (uint8_t k = 1; k <= 3; ++k) ASSERT_EQ(TypeKey(*m, k), 0);
  EXPECT_EQ(TypeKey(*m, 4), -1);
  EXPECT_EQ(m->ram[0xC6], 3);
  EXPECT_EQ(m->ram[0x0277], 1);
  EXPECT_EQ(m->ram[0x0279], 3);
  EXPECT_EQ(m->ram[0x027A], 0xEE);
}

// The tests' menu cartridge: page 1 after the boot, F7 page 2, F7 again
// stays there, F5 back to page 1.
TEST(MenuWait, TheTestMenuTurnsItsPagesWithF7AndF5) {
  const std::vector<uint8_t> rom = zqtest::PreviewProgram("menu_pages");
  ASSERT_EQ(rom.size(), 0x2000u);
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine();
  ASSERT_TRUE(m);
  ASSERT_EQ(machine::MachineAttachCrt(*m, zqtest::Crt8K(rom)), 0);
  KeyWatch watch;
  KeyWatchInstall(*m, watch);
  std::string why;
  ASSERT_EQ(RunUntilWaiting(*m, watch, 30'000'000, why), 0) << why;
  const auto row = [&m](int r) { return ScreenTextLines(ScreenShotOf(*m))[r]; };
  EXPECT_EQ(row(0), "Test Menu                       Page 1/2");
  EXPECT_EQ(machine::ScreenLayout(*m).charset, machine::Charset::kLowerUpper);
  const struct {
    uint8_t key;
    const char* header;
  } turns[] = {
      {kPetsciiF7, "Test Menu                       Page 2/2"},
      {kPetsciiF7, "Test Menu                       Page 2/2"},
      {kPetsciiF5, "Test Menu                       Page 1/2"},
  };
  for (const auto& turn : turns) {
    ASSERT_EQ(TypeKey(*m, turn.key), 0);
    ASSERT_EQ(RunUntilWaiting(*m, watch, 10'000'000, why), 0) << why;
    EXPECT_EQ(m->ram[0xC6], 0);
    EXPECT_EQ(row(0), turn.header);
  }
}

}  // namespace
}  // namespace zq::preview
