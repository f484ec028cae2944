// The joystick ports: on the C64 and the C128 port 2's switches pull CIA
// 1's port A lines 0-4 low and port 1's port B's; on the 264 the switches
// are merged into the rows $FF08 latches when bit 2 (port 1) or bit 1
// (port 2) of the value written is 0, the fire buttons on bits 6 and 7; key
// lists name them JOY1UP ... JOY2FIRE, each chord with its own hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

TEST(Joystick, EachSwitchPullsItsLineOnCia1) {
  struct Case {
    const char* key;
    uint16_t port;  // $DC00 (port A) or $DC01 (port B)
    uint8_t bit;
  };
  const Case cases[] = {
      {"JOY2UP", 0xDC00, 0x01},    {"JOY2DOWN", 0xDC00, 0x02}, {"JOY2LEFT", 0xDC00, 0x04},
      {"JOY2RIGHT", 0xDC00, 0x08}, {"JOY2FIRE", 0xDC00, 0x10}, {"JOY1UP", 0xDC01, 0x01},
      {"JOY1FIRE", 0xDC01, 0x10},
  };
  for (Model model : {Model::kC64, Model::kC128}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      auto m = zqtest::NewMachine(model);
      // Both ports as inputs: nothing but the joysticks drives them.
      m->Write(0xDC02, 0x00);
      m->Write(0xDC03, 0x00);
      const uint8_t before = m->Read(c.port);
      ASSERT_EQ(MachinePressKey(*m, c.key, 0), 0);
      EXPECT_EQ(m->Read(c.port), before & ~c.bit);
      EXPECT_EQ(m->Read(c.port == 0xDC00 ? 0xDC01 : 0xDC00), 0xFF) << "the other port";
      ASSERT_EQ(MachineReleaseKey(*m, c.key), 0);
      EXPECT_EQ(m->Read(c.port), before);
    }
  }
}

TEST(Joystick, The264MergesThePortItsLatchValueSelects) {
  auto m = zqtest::NewMachine(Model::k264);
  m->Write(0xFD30, 0xFF);  // no keyboard column
  const auto latch = [&m](uint8_t value) {
    m->Write(0xFF08, value);
    return m->Read(0xFF08);
  };
  ASSERT_EQ(MachinePressKey(*m, "JOY1LEFT", 0), 0);
  ASSERT_EQ(MachinePressKey(*m, "JOY1FIRE", 0), 0);
  ASSERT_EQ(MachinePressKey(*m, "JOY2DOWN", 0), 0);
  ASSERT_EQ(MachinePressKey(*m, "JOY2FIRE", 0), 0);
  EXPECT_EQ(latch(0xFF), 0xFF);                     // neither selected
  EXPECT_EQ(latch(0xFB), 0xFF & ~0x04 & ~0x40);     // port 1: left, fire on bit 6
  EXPECT_EQ(latch(0xFD), 0xFF & ~0x02 & ~0x80);     // port 2: down, fire on bit 7
  EXPECT_EQ(latch(0xF9), 0xFF & ~0x06 & ~0xC0);     // both
}

TEST(Joystick, KeyListsHoldEachChordForItsTime) {
  std::vector<KeyChord> chords;
  std::vector<uint64_t> holds;
  std::string unknown;
  ASSERT_EQ(KeyListParse("JOY2UP:600000,JOY2FIRE,A+JOY1RIGHT:$100", chords, unknown, Model::kC64, &holds), 0);
  ASSERT_EQ(chords.size(), 3u);
  EXPECT_EQ(holds, (std::vector<uint64_t>{600000, 0, 0x100}));
  EXPECT_STREQ(chords[2][1]->name, "JOY1RIGHT");
  for (const char* bad : {"JOY2UP:", "JOY2UP:0", "JOY2UP:12x", "JOY3UP"}) {
    EXPECT_EQ(KeyListParse(bad, chords, unknown, Model::k264, &holds), -1) << bad;
  }
  // Typed: the stick is down for its hold, then released.
  auto m = zqtest::NewMachine(Model::kC64);
  ASSERT_EQ(MachineTypeKeys(*m, "JOY2UP:100000"), 0);
  MachineEvent event;
  MachineRun(*m, 50'000, event);
  EXPECT_EQ(m->joysticks[1], kJoyUp);
  MachineRun(*m, 100'000, event);
  EXPECT_EQ(m->joysticks[1], 0);
}

}  // namespace
}  // namespace zq::machine
