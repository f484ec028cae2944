// The chips as the CPU sees them: VIC-II registers and raster, CIA timers
// and interrupts, the keyboard matrix, and reading the screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "machine/chips/cia.h"
#include "machine/chips/keyboard.h"
#include "machine/machine.h"
#include "machine/model.h"
#include "machine/c64/c64_rom.h"
#include "machine/screen.h"
#include "machine/chips/vic.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

std::unique_ptr<Machine> Bare() {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine();
  return m;
}

// Runs `code` from $C000 with interrupts masked until it reaches the
// `JMP *` it must end with; returns the cycles it took.
uint64_t RunRam(Machine& m, const std::vector<uint8_t>& code, uint64_t limit = 100'000) {
  for (size_t i = 0; i < code.size(); ++i) m.ram[0xC000 + i] = code[i];
  const uint16_t end = static_cast<uint16_t>(0xC000 + code.size() - 3);
  m.cpu.pc = 0xC000;
  m.cpu.p |= kFlagI;
  m.cpu.irqMasked = true;
  m.resumeAt = -1;
  MachineSetBreakpoint(m, end, true);
  const uint64_t start = m.cpu.cycles;
  MachineEvent event;
  EXPECT_EQ(MachineRun(m, limit, event), EventKind::kBreakpoint) << MachineEventText(event);
  MachineSetBreakpoint(m, end, false);
  return m.cpu.cycles - start;
}

// A served ROM routine runs in C++ and returns to its caller as from an
// RTS; without a service, or with one that declines the call, the same
// address stops the run.
TEST(RomService, RunsAndReturnsToTheCaller) {
  auto m = Bare();
  // A served point of the ROM without a built-in service (the stand-in's
  // CHRIN, the real KERNAL's TALK).
  uint16_t kRoutine = 0;
  for (const RomPoint& p : MachineProfile(*m).points) {
    if (!kRoutine && p.kind == RomPointKind::kServed && !p.builtin) kRoutine = p.address;
  }
  ASSERT_NE(kRoutine, 0);
  int calls = 0;
  MachineServe(*m, kRoutine, [&calls](Machine& machine) {
    ++calls;
    machine.cpu.a = static_cast<uint8_t>(machine.cpu.x + 1);
    return true;
  });
  // LDX #$41, JSR routine, STA $C100, JMP *
  RunRam(*m, {0xA2, 0x41, 0x20, static_cast<uint8_t>(kRoutine), static_cast<uint8_t>(kRoutine >> 8), 0x8D, 0x00,
              0xC1, 0x4C, 0x08, 0xC0});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m->ram[0xC100], 0x42);
  EXPECT_EQ(m->cpu.sp, 0xFD) << "the return address is taken off the stack";

  MachineServe(*m, kRoutine, nullptr);
  m->cpu.pc = 0xC000;
  m->resumeAt = -1;
  MachineEvent event;
  EXPECT_EQ(MachineRun(*m, 1000, event), EventKind::kUnmodelledRom);
  EXPECT_EQ(event.address, kRoutine);

  int declined = 0;
  MachineServe(*m, kRoutine, [&declined](Machine&) {
    ++declined;
    return false;
  });
  m->ram[0xC100] = 0;
  m->cpu.pc = 0xC000;
  m->resumeAt = -1;
  EXPECT_EQ(MachineRun(*m, 1000, event), EventKind::kUnmodelledRom);
  EXPECT_EQ(event.address, kRoutine);
  EXPECT_EQ(declined, 1);
  EXPECT_EQ(m->cpu.pc, kRoutine) << "the routine is not left";
  EXPECT_EQ(m->ram[0xC100], 0) << "nor its caller resumed";
}

TEST(Vic, RegistersReadBackWithUnusedBitsSet) {
  auto m = Bare();
  struct Reg {
    uint16_t addr;
    uint8_t write, read;
  };
  const Reg regs[] = {
      {0xD000, 0x5A, 0x5A}, {0xD016, 0x08, 0xC8}, {0xD018, 0x14, 0x15}, {0xD01A, 0x00, 0xF0},
      {0xD020, 0x0E, 0xFE}, {0xD021, 0x06, 0xF6}, {0xD02E, 0x07, 0xF7}, {0xD02F, 0x00, 0xFF},
      {0xD03F, 0x00, 0xFF}, {0xD060, 0x03, 0xF3},  // $D060 is $D020 again
      // Colour RAM as nybbles.
      {0xD800, 0x5A, 0xFA}, {0xDBFF, 0x07, 0xF7},
  };
  for (const Reg& r : regs) {
    m->Write(r.addr, r.write);
    EXPECT_EQ(m->Read(r.addr), r.read) << std::hex << r.addr;
  }
  EXPECT_EQ(m->Read(0xD020), 0xF3);  // written through the mirror
  EXPECT_EQ(m->c64->colour[0], 0x0A);
}

// The SID's voice, filter and volume registers are write-only: a read gives
// open bus, never the value written; the paddle inputs and voice 3's
// oscillator and envelope read as the chip has them (no paddles, voice 3
// silent). The registers repeat every $20 through $D7FF.
TEST(Sid, OnlyThePaddleAndVoiceThreeRegistersAreReadable) {
  auto m = Bare();
  for (uint16_t image : {0xD400, 0xD7E0}) {
    for (uint16_t reg = 0; reg < 0x20; ++reg) {
      const uint16_t at = static_cast<uint16_t>(image + reg);
      m->Write(at, static_cast<uint8_t>(0x11 + reg));
      const uint8_t want = reg == 0x19 || reg == 0x1A ? 0xFF : reg == 0x1B || reg == 0x1C ? 0x00 : 0xFF;
      EXPECT_EQ(m->Read(at), want) << std::hex << at;
    }
  }
  EXPECT_EQ(m->c64->sid[0x18], 0x11 + 0x18);  // written all the same
}

TEST(Vic, RasterMovesWithTheCyclesAndRaisesItsInterrupt) {
  auto m = Bare();
  // Wait for line $80: LDA #$80 / CMP $D012 / BNE * / JMP *
  const uint64_t cycles = RunRam(*m, {0xA9, 0x80, 0xCD, 0x12, 0xD0, 0xD0, 0xFB, 0x4C, 0x07, 0xC0});
  EXPECT_EQ(m->c64->vic.line, 0x80);
  EXPECT_NEAR(static_cast<double>(cycles), 0x80 * 63.0, 63.0);
  // Line 300: bit 7 of $D011 is raster bit 8.
  VicAdvance(m->c64->vic, (300 - m->c64->vic.line) * 63);
  EXPECT_EQ(m->Read(0xD012), 300 - 256);
  EXPECT_EQ(m->Read(0xD011) & 0x80, 0x80);
  VicAdvance(m->c64->vic, 12 * 63);  // 312 lines: back to 0
  EXPECT_EQ(m->c64->vic.line, 0);
  EXPECT_EQ(m->Read(0xD011) & 0x80, 0);
  // Compare line 10, enabled: IRQ when the raster gets there, until acknowledged.
  m->Write(0xD011, 0x1B);
  m->Write(0xD012, 10);
  m->Write(0xD019, 0x0F);
  m->Write(0xD01A, 0x01);
  VicAdvance(m->c64->vic, 9 * 63);
  EXPECT_FALSE(VicIrq(m->c64->vic));
  VicAdvance(m->c64->vic, 63);
  EXPECT_TRUE(VicIrq(m->c64->vic));
  EXPECT_EQ(m->Read(0xD019), 0xF1);
  m->Write(0xD019, 0x01);
  EXPECT_FALSE(VicIrq(m->c64->vic));
  EXPECT_EQ(m->Read(0xD019), 0x70);
}

TEST(Cia, TimersUnderflowAndInterrupt) {
  Cia cia;
  CiaReset(cia);
  EXPECT_EQ(cia.latchA, 0xFFFF);
  CiaWrite(cia, 0x04, 100);
  CiaWrite(cia, 0x05, 0);   // stopped: the counter takes the latch
  CiaWrite(cia, 0x0D, 0x81);
  CiaWrite(cia, 0x0E, 0x09);  // start, one-shot
  CiaAdvance(cia, 100);
  EXPECT_EQ(cia.timerA, 0);
  EXPECT_FALSE(CiaIrq(cia));
  CiaAdvance(cia, 1);  // the count from 0: underflow
  EXPECT_TRUE(CiaIrq(cia));
  EXPECT_EQ(cia.timerA, 100);
  EXPECT_EQ(cia.cra & 0x01, 0);  // one-shot stopped
  EXPECT_EQ(CiaRead(cia, 0x0D, 0, 0), 0x81);
  EXPECT_EQ(CiaRead(cia, 0x0D, 0, 0), 0x00);  // cleared by the read
  EXPECT_FALSE(CiaIrq(cia));
  // Continuous, with timer B counting timer A's underflows.
  CiaWrite(cia, 0x06, 2);
  CiaWrite(cia, 0x07, 0);
  CiaWrite(cia, 0x0F, 0x51);  // load, start, count timer A
  CiaWrite(cia, 0x0E, 0x11);  // load, start, continuous
  CiaAdvance(cia, 2 * 101);
  EXPECT_EQ(cia.cra & 0x01, 1);
  EXPECT_EQ(cia.timerB, 0);    // 2, 1, 0
  EXPECT_EQ(cia.icrFlags & 0x02, 0);
  CiaAdvance(cia, 101);        // the third underflow of A: B underflows, reloads
  EXPECT_EQ(cia.timerB, 2);
  EXPECT_EQ(cia.icrFlags & 0x03, 0x03);
  EXPECT_FALSE(CiaIrq(cia) && !(cia.icrMask & 0x01));
  CiaWrite(cia, 0x0D, 0x01);   // mask timer A off
  EXPECT_FALSE(CiaIrq(cia));
  CiaWrite(cia, 0x0D, 0x82);   // timer B on
  EXPECT_TRUE(CiaIrq(cia));
}

TEST(Keyboard, TableHasEveryMatrixPlaceOnce) {
  const struct {
    Model model;
    size_t places;
  } keyboards[] = {{Model::kC64, 64u}, {Model::kC128, 64u + 24u}};  // CIA 1's eight columns; the C128's K0-K2
  for (const auto& keyboard : keyboards) {
    std::set<std::string> names;
    std::set<int> places;
    for (const KeyInfo& key : KeyTable(keyboard.model)) {
      EXPECT_TRUE(names.insert(key.name).second) << key.name;
      if (key.column >= 0) {
        EXPECT_TRUE(places.insert(key.column * 8 + key.row).second) << key.name;
      }
    }
    EXPECT_EQ(places.size(), keyboard.places);
  }
  EXPECT_EQ(FindKey("return"), FindKey("RETURN"));
  EXPECT_EQ(FindKey("RETURNX"), nullptr);
  EXPECT_EQ(FindKey("RETUR"), nullptr);
}

TEST(Keyboard, MatrixThroughCia1) {
  auto m = Bare();
  m->Write(0xDC02, 0xFF);  // port A drives the columns
  m->Write(0xDC03, 0x00);
  ASSERT_EQ(MachinePressKey(*m, "A", 0), 0);  // column 1, row 2
  ASSERT_EQ(MachinePressKey(*m, "RETURN", 0), 0);  // column 0, row 1
  struct Scan {
    uint8_t columns, rows;
  };
  const Scan scans[] = {{0xFD, 0xFB}, {0xFE, 0xFD}, {0xFC, 0xF9}, {0x00, 0xF9}, {0xFB, 0xFF}, {0xFF, 0xFF}};
  for (const Scan& s : scans) {
    m->Write(0xDC00, s.columns);
    EXPECT_EQ(m->Read(0xDC01), s.rows) << std::hex << int(s.columns);
  }
  // The other direction: rows driven, columns read.
  m->Write(0xDC02, 0x00);
  m->Write(0xDC03, 0xFF);
  m->Write(0xDC01, 0xFB);
  EXPECT_EQ(m->Read(0xDC00), 0xFD);
  ASSERT_EQ(MachineReleaseKey(*m, "A"), 0);
  EXPECT_EQ(m->Read(0xDC00), 0xFF);
  EXPECT_EQ(MachinePressKey(*m, "NOSUCHKEY", 0), -1);
  EXPECT_EQ(MachineReleaseKey(*m, "NOSUCHKEY"), -1);
}

TEST(Keyboard, HeldForAGivenTime) {
  auto m = Bare();
  m->Write(0xDC02, 0xFF);
  m->Write(0xDC00, 0x7F);
  ASSERT_EQ(MachinePressKey(*m, "SPACE", 1000), 0);
  EXPECT_EQ(m->Read(0xDC01), 0xEF);
  MachineEvent event;
  (void)MachineRun(*m, 900, event);
  EXPECT_EQ(m->Read(0xDC01), 0xEF);
  (void)MachineRun(*m, 200, event);
  EXPECT_EQ(m->Read(0xDC01), 0xFF);
}

TEST(Keyboard, RestoreGivesOneNmi) {
  auto m = Bare();
  ASSERT_EQ(MachinePressKey(*m, "RESTORE", 0), 0);
  EXPECT_TRUE(m->cpu.nmiPending);
  m->cpu.nmiPending = false;
  ASSERT_EQ(MachinePressKey(*m, "RESTORE", 0), 0);
  EXPECT_FALSE(m->cpu.nmiPending);  // still held: no new edge
  ASSERT_EQ(MachineReleaseKey(*m, "RESTORE"), 0);
  ASSERT_EQ(MachinePressKey(*m, "RESTORE", 0), 0);
  EXPECT_TRUE(m->cpu.nmiPending);
}

TEST(Screen, LayoutFollowsD018AndTheVicBank) {
  auto m = Bare();
  struct Layout {
    uint8_t dd00, d018;
    uint16_t screen, chars;
    Charset set;
    bool charRom;  // banks 0 and 2 show the character ROM at $1000-$1FFF
  };
  const Layout layouts[] = {
      {0x03, 0x14, 0x0400, 0x1000, Charset::kUpperGraphics, true},
      {0x03, 0x16, 0x0400, 0x1800, Charset::kLowerUpper, true},
      {0x03, 0x18, 0x0400, 0x2000, Charset::kUpperGraphics, false},
      {0x02, 0x25, 0x4800, 0x5000, Charset::kUpperGraphics, false},
      {0x01, 0x17, 0x8400, 0x9800, Charset::kLowerUpper, true},
      {0x01, 0x1C, 0x8400, 0xB000, Charset::kUpperGraphics, false},
      {0x00, 0xF0, 0xFC00, 0xC000, Charset::kUpperGraphics, false},
      {0x00, 0x14, 0xC400, 0xD000, Charset::kUpperGraphics, false},
  };
  m->Write(0xDD02, 0x03);
  for (const Layout& l : layouts) {
    m->Write(0xDD00, l.dd00);
    m->Write(0xD018, l.d018);
    const ScreenInfo info = ScreenLayout(*m);
    EXPECT_EQ(info.screenBase, l.screen) << std::hex << int(l.d018);
    EXPECT_EQ(info.charBase, l.chars) << std::hex << int(l.d018);
    EXPECT_EQ(info.charset, l.set) << std::hex << int(l.d018);
    EXPECT_EQ(info.charRom, l.charRom) << std::hex << int(l.d018);
  }
  // With $DD00's bits as inputs the VIC sees bank 0.
  m->Write(0xDD02, 0x00);
  m->Write(0xD018, 0x14);
  EXPECT_EQ(ScreenLayout(*m).screenBase, 0x0400);
}

TEST(Screen, CodesDecodeByCharacterSet) {
  struct Code {
    uint8_t code;
    char upper, lower;
  };
  const Code codes[] = {
      {0x00, '@', '@'}, {0x01, 'A', 'a'}, {0x1A, 'Z', 'z'}, {0x1C, '\\', '\\'}, {0x1E, '^', '^'},
      {0x20, ' ', ' '}, {0x30, '0', '0'}, {0x3F, '?', '?'}, {0x40, '~', '~'},   {0x41, '~', 'A'},
      {0x5A, '~', 'Z'}, {0x5B, '~', '~'}, {0x7F, '~', '~'}, {0x81, 'A', 'a'},   {0xA0, ' ', ' '},
  };
  for (const Code& c : codes) {
    EXPECT_EQ(ScreenCodeToAscii(c.code, Charset::kUpperGraphics), c.upper) << std::hex << int(c.code);
    EXPECT_EQ(ScreenCodeToAscii(c.code, Charset::kLowerUpper), c.lower) << std::hex << int(c.code);
  }
  auto m = Bare();
  m->Write(0xD018, 0x16);
  const uint8_t text[] = {0x48, 0x05, 0x0C, 0x0C, 0x0F, 0x2C, 0xA0, 0x17};  // "Hello, w" (one reversed space)
  for (size_t i = 0; i < sizeof text; ++i) m->ram[0x0400 + 40 * 24 + i] = text[i];
  EXPECT_EQ(ScreenText(*m)[24].substr(0, 8), "Hello, w");
  EXPECT_EQ(ScreenCodes(*m)[40 * 24 + 6], 0xA0);
}

}  // namespace
}  // namespace zq::machine
