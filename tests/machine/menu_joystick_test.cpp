// The joystick on the menus of the three computers (port 2 on the C64 and
// the C128, either port on the 264): its directions move the highlight as
// the cursor keys do, a held direction repeats after 24 jiffies and then
// every 6, fire starts the highlighted entry, and at rest it does nothing.
// On the 264 the KERNAL's scan reads the switches as keys; the menu takes
// none of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine/264/264.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine_fixtures.h"
#include "menu_fixture.h"
#include "support/test_support.h"

namespace zq::machine {
namespace {

struct Computer {
  const char* name;
  Model model;
  std::vector<std::string> options;
  const char* stick;  // the prefix of the port's switches
  const char* code;   // a menu row's type and start for machine code at `at`
  uint16_t at;        // where the first entry's code runs (the second's: + $100)
  uint16_t jiffy;     // the low byte of the KERNAL's jiffy clock
};
void PrintTo(const Computer& c, std::ostream* os) { *os << c.name; }

const Computer kComputers[] = {
    {"C64", Model::kC64, {"-1"}, "JOY2", "BIN;%s;SYS $%04X", 0xC000, 0xA2},
    {"C128", Model::kC128, {"--c128", "-8"}, "JOY2", "BIN;%s;SYS128 $%04X", 0x3000, 0xA2},
    {"Port2On264", Model::k264, {"--c16", "-8"}, "JOY2", "BIN;%s;SYS $%04X", 0x3000, 0xA5},
    {"Port1On264", Model::k264, {"--c16", "-8"}, "JOY1", "BIN;%s;SYS $%04X", 0x3000, 0xA5},
};

// Holds `key` down for `jiffies` of the KERNAL's jiffy clock (its low byte
// at `jiffy`), then releases it and runs until the menu waits again.
void Hold(Machine& m, const std::string& key, int jiffies, uint16_t jiffy) {
  MachineSetBreakpoint(m, zqtest::kGetin, false);
  ASSERT_EQ(MachinePressKey(m, key, 0), 0);
  for (int passed = 0; passed < jiffies;) {
    const uint8_t at = m.ram[jiffy];
    zqtest::RunCycles(m, 100);
    passed += static_cast<uint8_t>(m.ram[jiffy] - at);
  }
  ASSERT_EQ(MachineReleaseKey(m, key), 0);
  MachineSetBreakpoint(m, zqtest::kGetin, true);
  const MachineEvent event = zqtest::RunToNextWait(m, 1'000'000);
  ASSERT_EQ(event.kind, EventKind::kBreakpoint) << MachineEventText(event);
}

// Machine code that returns at once, at `at`.
std::vector<uint8_t> Code(uint16_t at) { return zqtest::Prg(at, zqtest::Filled(16, 0x60)); }

// The menu: a heading, Alpha, a text line, Beta, then E04 to E30 (the
// first column's 21 rows, the rest in the second), Alpha's and Beta's code
// apart; on the 264 the keys its scan makes of the switches are hotkeys.
std::string Menu(const Computer& c) {
  auto row = [&c](const char* key, const char* name, const char* file, uint16_t at) {
    char text[96], start[48];
    std::snprintf(start, sizeof start, c.code, file, at);
    std::snprintf(text, sizeof text, "{%s}%s;%s\n", key, name, start);
    return std::string(text);
  };
  std::string csv = "!Heading\n" + row("Q", "Alpha", "a.prg", c.at) + "!Between\n" +
                    row("Z", "Beta", "b.prg", c.at + 0x100);
  const char* keys = "3WA45RD6TBCEFGHIJKLMNOPSUVXY";
  for (int i = 4; i <= 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "E%02d", i);
    csv += row(std::string(1, keys[i - 4]).c_str(), name, "a.prg", c.at);
  }
  return csv;
}

std::unique_ptr<Machine> Boot(const Computer& c, const zqtest::BuiltMenu& menu) {
  return c.model == Model::kC128 ? zqtest::BootMenuOn(c.model, menu.crt)
                                 : zqtest::BootMenu(menu.crt, Slot264::kCartridge1);
}

// Types `keys` and runs until the menu waits again.
void Type(Machine& m, const std::string& keys) {
  ASSERT_EQ(MachineTypeKeys(m, keys), 0);
  const MachineEvent event = zqtest::RunToNextWait(m, 20'000'000);
  ASSERT_EQ(event.kind, EventKind::kBreakpoint) << MachineEventText(event);
}

int Slot(int row, int column) { return row * 40 + column; }

class MenuJoystick : public testing::TestWithParam<Computer> {
 protected:
  void SetUp() override {
    built_ = zqtest::BuildMenu(dir_, GetParam().options, Menu(GetParam()),
                               {{"a.prg", Code(GetParam().at)}, {"b.prg", Code(GetParam().at + 0x100)}});
    ASSERT_FALSE(built_.crt.empty());
  }
  std::string Stick(const char* dir) const { return std::string(GetParam().stick) + dir; }
  zqtest::TempDir dir_;
  zqtest::BuiltMenu built_;
};

TEST_P(MenuJoystick, DirectionsMoveTheHighlightAsTheCursorKeysDo) {
  struct Step {
    const char* key;
    const char* dir;
    int row, column;
  };
  // Alpha on row 3; Beta on row 5 behind the text line; the second column
  // from row 2 (E22 on row 3); the heading above Alpha is never
  // highlighted, and from E23 (row 4) the other column's row holds the
  // text line: the nearest entry upwards, Alpha.
  const Step steps[] = {
      {"DOWN", "DOWN", 5, 0},  {"UP", "UP", 3, 0},     {"UP", "UP", 3, 0},        {"RIGHT", "RIGHT", 3, 20},
      {"DOWN", "DOWN", 4, 20}, {"LEFT", "LEFT", 3, 0}, {"RIGHT", "RIGHT", 3, 20}, {"LEFT", "LEFT", 3, 0},
  };
  auto keys = Boot(GetParam(), built_), stick = Boot(GetParam(), built_);
  EXPECT_EQ(zqtest::HighlightedSlots(*stick), std::vector<int>{Slot(3, 0)});
  for (const Step& s : steps) {
    SCOPED_TRACE(s.dir);
    Type(*keys, s.key);
    Type(*stick, Stick(s.dir));
    EXPECT_EQ(zqtest::HighlightedSlots(*keys), std::vector<int>{Slot(s.row, s.column)});
    EXPECT_EQ(zqtest::HighlightedSlots(*stick), zqtest::HighlightedSlots(*keys));
    EXPECT_EQ(ScreenText(*stick), ScreenText(*keys));
  }
}

TEST_P(MenuJoystick, AHeldDirectionRepeatsAfterTwentyFourJiffiesThenEverySix) {
  struct Case {
    int jiffies;
    int row;  // where the highlight stops, from Alpha on row 3
  };
  // A move at once; held 20 jiffies, no other; held 45, the first repeat
  // at 24 and three more at 30, 36 and 42: five moves, Beta counting as one.
  for (const Case& h : {Case{20, 5}, Case{45, 9}}) {
    SCOPED_TRACE(h.jiffies);
    auto m = Boot(GetParam(), built_);
    Hold(*m, Stick("DOWN"), h.jiffies, GetParam().jiffy);
    EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{Slot(h.row, 0)});
  }
}

TEST_P(MenuJoystick, FireStartsTheHighlightedEntry) {
  auto m = Boot(GetParam(), built_);
  Type(*m, Stick("DOWN"));  // Beta
  MachineSetBreakpoint(*m, zqtest::kGetin, false);
  MachineSetBreakpoint(*m, GetParam().at, true);
  MachineSetBreakpoint(*m, GetParam().at + 0x100, true);
  ASSERT_EQ(MachineTypeKeys(*m, Stick("FIRE")), 0);
  MachineEvent event;
  for (int i = 0; i < 8; ++i) {
    MachineRun(*m, 20'000'000, event);
    if (event.kind != EventKind::kHandOver) break;
  }
  EXPECT_EQ(event.kind, EventKind::kBreakpoint) << MachineEventText(event);
  EXPECT_EQ(event.address, GetParam().at + 0x100);
}

// At rest (or unplugged: every switch open) the menu waits as it was and
// the keys work; on the 264 a moved stick gives none of the keys its scan
// makes of the switches, the hotkeys of E04 to E12.
TEST_P(MenuJoystick, AtRestItDoesNothingAndTheKeysWork) {
  auto m = Boot(GetParam(), built_);
  const std::vector<std::string> shown = ScreenText(*m);
  MachineSetBreakpoint(*m, zqtest::kGetin, false);
  zqtest::RunCycles(*m, 1'000'000);  // a second
  EXPECT_EQ(ScreenText(*m), shown);
  EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{Slot(3, 0)});
  MachineSetBreakpoint(*m, zqtest::kGetin, true);
  Type(*m, "DOWN");
  EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{Slot(5, 0)});
  Type(*m, Stick("DOWN") + "," + Stick("LEFT") + "," + Stick("UP"));
  EXPECT_EQ(zqtest::HighlightedSlots(*m), std::vector<int>{Slot(5, 20)});  // E24; nothing started
}

INSTANTIATE_TEST_SUITE_P(Computers, MenuJoystick, testing::ValuesIn(kComputers),
                         [](const testing::TestParamInfo<Computer>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zq::machine
