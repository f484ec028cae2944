// The 264 model against the reference (c64-hardware.md 5 and 6.2,
// c128-264-firmware.md 6-10): the ROM bank latch, the ROM/RAM switch, the
// RAM sizes, the TED's registers, raster and timers, the keyboard latch,
// the screen as the TED addresses it, the cartridge boards, the reset with
// its poll and PHENIX, the raster interrupt and the keyboard through GETIN,
// the BASIC 3.5 hand-over and the drive's file calls with the 264's cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "disk_fixtures.h"
#include "formats/crt_hardware.h"
#include "machine/drives/drive.h"
#include "machine/chips/keyboard.h"
#include "machine/machine.h"
#include "machine/264/264.h"
#include "machine/rom_set.h"
#include "machine/screen.h"
#include "machine/264/ted.h"
#include "machine_fixtures.h"
#include "support/test_support.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

constexpr uint16_t kReady = 0x867E;
constexpr uint16_t kPlainBoard = CrtHardwareType(CrtBoard::kPlain264);
constexpr uint16_t kMagicBoard = CrtHardwareType(CrtBoard::kMagicCart264);

std::unique_ptr<Machine> Bare264(uint32_t ram = 0x10000) {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine(Model::k264);
  EXPECT_EQ(MachineSetRamSize(*m, ram), 0);
  return m;
}

// 16K filled with `fill`, `marks` written from offset 0.
std::vector<uint8_t> Half(uint8_t fill, const std::vector<uint8_t>& marks = {}) {
  return zqtest::Rom(fill, 0, marks, 0x4000);
}

// A function ROM whose low half reads `low` and high half `high` everywhere.
std::vector<uint8_t> FunctionRomCrt(uint8_t low, uint8_t high) {
  return zqtest::Make264Crt(kPlainBoard, {{0, 0x8000, Half(low)}, {0, 0xC000, Half(high)}});
}

// A 264 test program (32K, a function ROM) with its ID and OPTION byte.
std::vector<uint8_t> ProbeCrt(const std::string& program, uint8_t id, uint8_t option = 0) {
  std::vector<uint8_t> rom = zqtest::Program(program);
  EXPECT_EQ(rom.size(), 0x8000u) << program;
  rom.resize(0x8000);
  rom[6] = id;
  rom[10] = option;
  return zqtest::Make264Crt(
      kPlainBoard, {{0, 0x8000, {rom.begin(), rom.begin() + 0x4000}}, {0, 0xC000, {rom.begin() + 0x4000, rom.end()}}});
}

// Runs until `address` is reached or `cycles` pass; the run must stop there.
void RunTo(Machine& m, uint16_t address, uint64_t cycles = 2'000'000) {
  MachineSetBreakpoint(m, address, true);
  MachineEvent event;
  const EventKind kind = MachineRun(m, cycles, event);
  MachineSetBreakpoint(m, address, false);
  ASSERT_TRUE(event.address == address && kind != EventKind::kCycles) << MachineEventText(event);
}

// Runs from the reset to BASIC's READY (however the run gets there).
void Boot(Machine& m) {
  const MachineEvent event = zqtest::RunToReady(m, 2'000'000);
  ASSERT_EQ(event.kind, EventKind::kHandOver) << MachineEventText(event);
  ASSERT_EQ(event.address, kReady) << MachineEventText(event);
}


// ---------------------------------------------------------------- banking

// Every address $FDD0 + n selects by its bits: 1-0 the low ROM, 3-2 the
// high ROM (0 system, 1 function ROM, 2 cartridge 1, 3 cartridge 2); the
// data written does not matter; $FC00-$FCFF stays the KERNAL's; a slot
// without a ROM reads $FF, the function slot the ROM set's function ROM
// unless the cartridge is there. Tried with the ROM in each slot.
TEST(Banking264, EveryBankLatchAddressPicksTheRomsByItsBits) {
  for (Slot264 slot : {Slot264::kFunction, Slot264::kCartridge1, Slot264::kCartridge2}) {
    auto m = zqtest::Machine264With(FunctionRomCrt(0x11, 0x22), slot);
    const uint8_t kernalFC00 = MachinePeek(*m, 0xFC00);
    // What slot `in` shows at `address`, whose half of a function ROM is `half`.
    const auto shown = [&m, slot](int in, uint16_t address, const std::vector<uint8_t>& half, uint8_t cart) {
      if (in == static_cast<int>(slot)) return cart;
      if (in == static_cast<int>(Slot264::kFunction) && !half.empty()) return half[address & 0x3FFF];
      return static_cast<uint8_t>(0xFF);
    };
    for (int n = 0; n < 16; ++n) {
      m->Write(static_cast<uint16_t>(0xFDD0 + n), static_cast<uint8_t>(0xA5 ^ n));
      const int low = n & 3, high = (n >> 2) & 3;
      SCOPED_TRACE("slot " + std::to_string(static_cast<int>(slot)) + ", $FDD0+" + std::to_string(n));
      // The system ROMs: BASIC has the ID 0 and "CBM" at $8006, the
      // KERNAL's reset vector is $FFF6.
      if (low == 0) {
        EXPECT_EQ(MachinePeek(*m, 0x8006), 0x00);
        EXPECT_EQ(MachinePeek(*m, 0x8007), 'C');
      } else {
        EXPECT_EQ(MachinePeek(*m, 0xBFFF), shown(low, 0xBFFF, m->roms->tedFunctionLow, 0x11));
      }
      if (high == 0) {
        EXPECT_EQ(MachinePeek(*m, 0xFFFC), 0xF6);
        EXPECT_EQ(MachinePeek(*m, 0xFFFD), 0xFF);
      } else {
        const std::vector<uint8_t>& half = m->roms->tedFunctionHigh;
        EXPECT_EQ(MachinePeek(*m, 0xC000), shown(high, 0xC000, half, 0x22));
        EXPECT_EQ(MachinePeek(*m, 0xFBFF), shown(high, 0xFBFF, half, 0x22));
        EXPECT_EQ(m->Read(0xFFFE), shown(high, 0xFFFE, half, 0x22));  // above the I/O the high ROM again
      }
      EXPECT_EQ(MachinePeek(*m, 0xFC00), kernalFC00);
    }
  }
}

// $FF3E and $FF3F switch $8000-$FFFF between the ROMs and RAM on a write
// of any value; writes reach the RAM under the ROMs; the I/O stays; $FF13
// bit 0 reads 1 while the ROMs show.
TEST(Banking264, RomRamSwitchAndWritesUnderTheRoms) {
  auto m = zqtest::Machine264With(FunctionRomCrt(0x11, 0x22));
  m->Write(0xFDDA, 0);  // cartridge 1 low and high
  for (uint16_t a : {0x8000, 0xBFFF, 0xC000, 0xFC00, 0xFCFF, 0xFF40, 0xFFFF}) m->Write(a, 0x5A);
  EXPECT_EQ(m->Read(0x8000), 0x11);
  EXPECT_EQ(m->Read(0xFFFF), 0x22);
  EXPECT_EQ(m->Read(0xFF13) & 1, 1);
  m->Write(0xFF3F, 0x00);
  for (uint16_t a : {0x8000, 0xBFFF, 0xC000, 0xFC00, 0xFCFF, 0xFF40, 0xFFFF}) EXPECT_EQ(m->Read(a), 0x5A) << a;
  EXPECT_EQ(m->Read(0xFF13) & 1, 0);
  m->Write(0xFF19, 0x6E);  // the TED is still there ...
  EXPECT_EQ(m->Read(0xFF19), 0xEE);  // (bit 7 unused: reads 1)
  m->Write(0xFD30, 0x7F);  // ... and so is the keyboard latch
  EXPECT_EQ(m->Read(0xFD30), 0x7F);
  m->Write(0xFF3E, 0xFF);
  EXPECT_EQ(m->Read(0x8000), 0x11);
  EXPECT_EQ(MachineRam(*m, 0x8000), 0x5A);
}

// A 16K machine repeats its RAM every 16K, a 32K one every 32K, and
// RAMTAS finds MEMTOP $3FF6, $7FF6 or $FD00 (which BASIC takes as MEMSIZ).
TEST(Ram264, SmallerRamRepeatsAndRamtasFindsItsSize) {
  struct Case {
    uint32_t ram;
    uint16_t memtop;
  };
  for (const Case c : {Case{0x4000, 0x3FF6}, Case{0x8000, 0x7FF6}, Case{0x10000, 0xFD00}}) {
    SCOPED_TRACE(c.ram);
    auto m = Bare264(c.ram);
    m->Write(0x0400, 0x12);
    m->Write(0x3FFF, 0x34);
    EXPECT_EQ(m->Read(0x4400) == 0x12, c.ram == 0x4000);
    m->Write(0xFF3F, 0);
    EXPECT_EQ(m->Read(0xC400) == 0x12, c.ram == 0x4000);
    EXPECT_EQ(m->Read(0xBFFF) == 0x34, c.ram <= 0x8000);
    m->Write(0xFF3E, 0);
    MachineReset(*m);
    Boot(*m);
    EXPECT_EQ(zqtest::RamWord(*m, 0x0533), c.memtop);
    EXPECT_EQ(zqtest::RamWord(*m, 0x37), c.memtop);
  }
  std::unique_ptr<Machine> c64;
  c64 = zqtest::NewMachine();
  ASSERT_TRUE(c64);
  EXPECT_EQ(MachineSetRamSize(*c64, 0x4000), -1);
  EXPECT_EQ(MachineSetRamSize(*Bare264(), 0x2000), -1);
}

// ---------------------------------------------------------------- TED

TEST(Ted, RasterMovesWithTheCyclesAndItsCompareInterrupts) {
  Ted ted;
  TedPowerOn(ted);
  TedWrite(ted, ted::kRasterCompare, 0xCC, 0xFF);
  TedWrite(ted, ted::kIrqMask, 0x02, 0xFF);       // the raster source
  TedAdvance(ted, 0xCB * kTedCyclesPerLine + kTedCyclesPerLine - 1);
  EXPECT_EQ(ted.line, 0xCB);
  EXPECT_FALSE(TedIrq(ted));
  TedAdvance(ted, 1);
  EXPECT_EQ(TedRead(ted, ted::kRasterLow), 0xCC);
  EXPECT_TRUE(TedIrq(ted));
  EXPECT_EQ(TedRead(ted, ted::kIrqStatus), 0x80 | 0x02 | 0x25);
  TedWrite(ted, ted::kIrqStatus, 0x08, 0xFF);     // a 1 for another source: still flagged
  EXPECT_TRUE(TedIrq(ted));
  TedWrite(ted, ted::kIrqStatus, 0x02, 0xFF);     // acknowledged
  EXPECT_FALSE(TedIrq(ted));
  EXPECT_EQ(TedRead(ted, ted::kIrqStatus), 0x25);
  // A frame is 312 lines: the same line comes back after it.
  TedAdvance(ted, kTedFrameCycles);
  EXPECT_EQ(ted.line, 0xCC);
  EXPECT_TRUE(TedIrq(ted));
  TedWrite(ted, ted::kIrqStatus, 0xFF, 0xFF);
  // Bit 0 of $FF0A is bit 8 of the compare line; writes to $FF1C/$FF1D
  // move the raster, which reads back there.
  TedWrite(ted, ted::kIrqMask, 0x03, 0xFF);
  TedWrite(ted, ted::kRasterCompare, 0x05, 0xFF);
  EXPECT_EQ(TedCompareLine(ted), 0x105);
  TedWrite(ted, ted::kRasterHigh, 0x01, 0xFF);
  TedWrite(ted, ted::kRasterLow, 0x04, 0xFF);
  EXPECT_EQ(ted.line, 0x104);
  EXPECT_EQ(TedRead(ted, ted::kRasterHigh), 0xFF);  // bit 8 set, the others unused
  EXPECT_FALSE(TedIrq(ted));
  TedAdvance(ted, kTedCyclesPerLine);
  EXPECT_TRUE(TedIrq(ted));
  // With the source masked nothing is asserted, though it is flagged.
  TedWrite(ted, ted::kIrqMask, 0x00, 0xFF);
  EXPECT_FALSE(TedIrq(ted));
  EXPECT_EQ(TedRead(ted, ted::kIrqStatus) & 0x82, 0x02);
}

// The bits the reference gives no meaning read as 1 (c64-hardware.md 5.3;
// the bits of c128-264-firmware.md 9): a 0 written to each register
// reads back as its unused bits ($FF13 bit 0 as the ROM switch).
TEST(Ted, UnusedBitsReadAsOne) {
  struct Case {
    uint8_t reg, reads;
  };
  const Case cases[] = {
      {0x06, 0x00}, {0x07, 0x00}, {0x09, 0x25}, {0x0A, 0xA4}, {0x0B, 0x00}, {0x12, 0xC0}, {0x13, 0x01},
      {0x14, 0x07}, {0x15, 0x80}, {0x16, 0x80}, {0x17, 0x80}, {0x18, 0x80}, {0x19, 0x80}, {0x1C, 0xFE},
  };
  Ted ted;
  TedPowerOn(ted);
  for (const Case& c : cases) {
    TedWrite(ted, c.reg, 0x00, 0xFF);
    EXPECT_EQ(TedRead(ted, c.reg), c.reads) << std::hex << int(c.reg);
  }
  ted.romOn = false;
  EXPECT_EQ(TedRead(ted, 0x13), 0x00);
  TedWrite(ted, 0x12, 0x3F, 0xFF);
  EXPECT_EQ(TedRead(ted, 0x12), 0xFF);
}

// A low byte written stops a timer, the high byte starts it; timer 1
// reloads its value at the underflow, timers 2 and 3 wrap through $FFFF;
// each underflow flags its source (bits 3, 4, 6).
TEST(Ted, TimersCountReloadAndWrap) {
  Ted ted;
  TedPowerOn(ted);
  TedWrite(ted, 0x00, 0x10, 0xFF);
  TedWrite(ted, 0x01, 0x00, 0xFF);  // timer 1: $0010, running
  TedWrite(ted, 0x02, 0x05, 0xFF);
  TedWrite(ted, 0x03, 0x00, 0xFF);  // timer 2: $0005
  TedWrite(ted, 0x04, 0x00, 0xFF);  // timer 3: low byte only, stopped
  TedAdvance(ted, 5);
  EXPECT_EQ(TedRead(ted, 0x00), 0x0B);
  EXPECT_EQ(TedRead(ted, 0x02), 0x00);
  EXPECT_EQ(ted.irqFlags, 0);
  TedAdvance(ted, 1);  // timer 2 through 0
  EXPECT_EQ(ted.irqFlags, kTedIrqTimer2);
  EXPECT_EQ(TedRead(ted, 0x02), 0xFF);
  EXPECT_EQ(TedRead(ted, 0x03), 0xFF);
  TedAdvance(ted, 11);  // timer 1 through 0: back to $0010
  EXPECT_EQ(ted.irqFlags, kTedIrqTimer1 | kTedIrqTimer2);
  EXPECT_EQ(TedRead(ted, 0x00), 0x10);
  EXPECT_EQ(TedRead(ted, 0x04), 0x00);  // timer 3 has not moved
  TedWrite(ted, ted::kIrqMask, kTedIrqTimer1, 0xFF);
  EXPECT_TRUE(TedIrq(ted));
  TedWrite(ted, 0x00, 0x10, 0xFF);  // stopped
  TedAdvance(ted, 100);
  EXPECT_EQ(TedRead(ted, 0x00), 0x10);
  TedWrite(ted, 0x05, 0x00, 0xFF);  // timer 3 started from $0000: one cycle to the underflow
  TedAdvance(ted, 1);
  EXPECT_EQ(ted.irqFlags & kTedIrqTimer3, kTedIrqTimer3);
}

// ---------------------------------------------------------------- keyboard

// The column mask written to $FD30 and then to $FF08 latches the rows: a
// pressed key reads 0 in its row while its column's bit is 0; the rows stay
// as latched until the next $FF08 write. Every key of the 264's table.
TEST(Keyboard264, LatchAndFF08GiveTheRowsOfTheSelectedColumns) {
  auto m = Bare264();
  for (const KeyInfo& key : KeyTable(Model::k264)) {
    SCOPED_TRACE(key.name);
    ASSERT_EQ(MachinePressKey(*m, key.name, 0), 0);
    const uint8_t column = static_cast<uint8_t>(~(1u << key.column));
    m->Write(0xFD30, column);
    m->Write(0xFF08, column);
    EXPECT_EQ(m->Read(0xFF08), static_cast<uint8_t>(~(1u << key.row)));
    m->Write(0xFD30, static_cast<uint8_t>(~column));  // every other column
    m->Write(0xFF08, 0xFF);
    EXPECT_EQ(m->Read(0xFF08), 0xFF);
    ASSERT_EQ(MachineReleaseKey(*m, key.name), 0);
  }
  // Two keys of two columns; the rows stay latched while the keys change.
  ASSERT_EQ(MachinePressKey(*m, "HELP", 0), 0);   // column 0, row 3
  ASSERT_EQ(MachinePressKey(*m, "ESC", 0), 0);    // column 6, row 4
  m->Write(0xFD30, 0x00);
  m->Write(0xFF08, 0x00);
  EXPECT_EQ(m->Read(0xFF08), 0xE7);
  ASSERT_EQ(MachineReleaseKey(*m, "ESC"), 0);
  EXPECT_EQ(m->Read(0xFF08), 0xE7);
  m->Write(0xFF08, 0x00);
  EXPECT_EQ(m->Read(0xFF08), 0xF7);
  EXPECT_EQ(FindKey("RESTORE", Model::k264), nullptr);
  EXPECT_EQ(FindKey("HELP", Model::kC64), nullptr);
  EXPECT_EQ(FindKey("lshift", Model::k264)->column, FindKey("SHIFT", Model::k264)->column);
}

// Every key at its place of the 264's matrix (c64-hardware.md 6.2): the
// rows of each column, row 0 first.
TEST(Keyboard264, EveryKeyAtItsPlaceOfTheMatrix) {
  const char* const columns[8][8] = {
      {"DEL", "RETURN", "POUND", "HELP", "F1", "F2", "F3", "AT"},
      {"3", "W", "A", "4", "Z", "S", "E", "SHIFT"},
      {"5", "R", "D", "6", "C", "F", "T", "X"},
      {"7", "Y", "G", "8", "B", "H", "U", "V"},
      {"9", "I", "J", "0", "M", "K", "O", "N"},
      {"DOWN", "P", "L", "UP", "PERIOD", "COLON", "MINUS", "COMMA"},
      {"LEFT", "ASTERISK", "SEMICOLON", "RIGHT", "ESC", "EQUALS", "PLUS", "SLASH"},
      {"1", "HOME", "CTRL", "2", "SPACE", "CBM", "Q", "STOP"},
  };
  for (int column = 0; column < 8; ++column) {
    for (int row = 0; row < 8; ++row) {
      const KeyInfo* key = FindKey(columns[column][row], Model::k264);
      ASSERT_NE(key, nullptr) << columns[column][row];
      EXPECT_EQ(key->column, column) << key->name;
      EXPECT_EQ(key->row, row) << key->name;
    }
  }
}

// SHIFT + C= flips $FF13 bit 2 (the character base $D000 / $D400) once a
// short press, unless MODE $0547 bit 7 is set (c128-264-firmware.md 7).
// A flip waits for the timer at $0544, which a flip sets to 8 and each
// scan halves; RAMTAS leaves page 5 as it was ($FF at power-on).
TEST(Keyboard264, ShiftCbmFlipsTheCharacterSetUnlessLocked) {
  auto m = zqtest::Machine264With(ProbeCrt("264_keys", 2));
  RunTo(*m, 0xFFE4);
  zqtest::RunCycles(*m, 9 * kTedFrameCycles);  // $FF halved to 0
  const auto press = [&m]() {
    EXPECT_EQ(MachineTypeKeys(*m, "CBM+SHIFT"), 0);
    for (int i = 0; i < 100 && MachineTyping(*m); ++i) zqtest::RunCycles(*m, 100'000);
    zqtest::RunCycles(*m, 2 * kTedFrameCycles);
    return static_cast<uint8_t>(m->Read(0xFF13) & 0xFE);  // (bit 0: the ROM switch)
  };
  ASSERT_EQ(m->Read(0xFF13) & 0xFE, 0xD0);
  EXPECT_EQ(press(), 0xD4);
  EXPECT_EQ(press(), 0xD0);
  m->ram[0x0547] |= 0x80;
  EXPECT_EQ(press(), 0xD0);
  m->ram[0x0547] &= 0x7F;
  EXPECT_EQ(press(), 0xD4);
}

// The 264's SHIFT chords: F4-F6 are SHIFT with F1-F3, F7 SHIFT with HELP.
TEST(Keyboard264, KeyListsWithTheShiftChords) {
  std::vector<KeyChord> chords;
  std::string unknown;
  ASSERT_EQ(KeyListParse("F7,up,CLR,CBM+SHIFT", chords, unknown, Model::k264), 0);
  ASSERT_EQ(chords.size(), 4u);
  const auto names = [](const KeyChord& c) {
    std::string s;
    for (const KeyInfo* k : c) s += std::string(s.empty() ? "" : "+") + k->name;
    return s;
  };
  EXPECT_EQ(names(chords[0]), "SHIFT+HELP");
  EXPECT_EQ(names(chords[1]), "UP");
  EXPECT_EQ(names(chords[2]), "SHIFT+HOME");
  EXPECT_EQ(names(chords[3]), "CBM+SHIFT");
  EXPECT_EQ(KeyListParse("F8", chords, unknown, Model::k264), -1);
  EXPECT_EQ(unknown, "F8");
}

// ---------------------------------------------------------------- screen

// The video matrix at $FF14 bits 7-3: attributes at its base, screen codes
// $400 above; the character base at $FF13 bits 7-2 ($D400: the lower/upper
// set), from ROM while $FF12 bit 2 is set; colours as TED bytes.
TEST(Screen264, TheTedAddressesTheMatrixFromFF14) {
  auto m = Bare264();
  Boot(*m);  // IOINIT and CINT: matrix at $0800, ROM characters at $D000
  ScreenInfo info = ScreenLayout(*m);
  EXPECT_EQ(info.colourBase, 0x0800);
  EXPECT_EQ(info.screenBase, 0x0C00);
  EXPECT_EQ(info.charBase, 0xD000);
  EXPECT_EQ(info.charset, Charset::kUpperGraphics);
  EXPECT_TRUE(info.charRom);
  ScreenColours colours = ScreenColoursOf(*m);
  EXPECT_EQ(colours.border, 0x6E);
  EXPECT_EQ(colours.background, 0x71);
  EXPECT_EQ(colours.cells[0], 0x10);  // CINT's text colour
  EXPECT_EQ(colours.cells[999], 0x10);
  EXPECT_EQ(ScreenText(*m)[0], std::string(40, ' '));

  m->Write(0xFF14, 0x23);  // $2000: the low bits do not count
  m->Write(0xFF13, 0x34);  // $3400 ...
  m->Write(0xFF12, 0x00);  // ... from RAM
  for (int i = 0; i < 1000; ++i) {
    m->Write(static_cast<uint16_t>(0x2400 + i), static_cast<uint8_t>(i == 41 ? 0x88 : 0x01));  // A, reverse H
    m->Write(static_cast<uint16_t>(0x2000 + i), static_cast<uint8_t>(i == 41 ? 0xD5 : 0x46));
  }
  info = ScreenLayout(*m);
  EXPECT_EQ(info.colourBase, 0x2000);
  EXPECT_EQ(info.screenBase, 0x2400);
  EXPECT_EQ(info.charBase, 0x3400);
  EXPECT_EQ(info.charset, Charset::kLowerUpper);
  EXPECT_FALSE(info.charRom);
  EXPECT_EQ(ScreenText(*m)[1].substr(0, 3), "aha");
  EXPECT_EQ(ScreenCodes(*m)[41], 0x88);
  colours = ScreenColoursOf(*m);
  EXPECT_EQ(colours.cells[40], 0x46);  // luminance 4, hue 6
  EXPECT_EQ(colours.cells[41], 0xD5);  // flashing, luminance 5, hue 5
  m->Write(0xFF19, 0xFE);
  m->Write(0xFF15, 0x80);
  colours = ScreenColoursOf(*m);
  EXPECT_EQ(colours.border, 0x7E);  // bit 7 is no colour
  EXPECT_EQ(colours.background, 0x00);
}

// The palette: hue 0 black at every luminance, white growing with the
// luminance, a colour's luminance orders its brightness.
TEST(Screen264, TedPaletteFollowsHueAndLuminance) {
  for (int l = 0; l < 8; ++l) EXPECT_EQ(TedColourRgb(static_cast<uint8_t>(l << 4)), (Rgb{0, 0, 0}));
  const auto luma = [](Rgb c) { return 299 * c.r + 587 * c.g + 114 * c.b; };
  for (int hue = 1; hue < 16; ++hue) {
    for (int l = 1; l < 8; ++l) {
      EXPECT_GT(luma(TedColourRgb(static_cast<uint8_t>(l << 4 | hue))),
                luma(TedColourRgb(static_cast<uint8_t>((l - 1) << 4 | hue))))
          << hue << " " << l;
    }
  }
  const Rgb white = TedColourRgb(0x71);
  EXPECT_TRUE(white.r == white.g && white.g == white.b && white.r > 0xF0);
  const Rgb red = TedColourRgb(0x32);
  EXPECT_TRUE(red.r > red.g && red.r > red.b);
  const Rgb blue = TedColourRgb(0x36);
  EXPECT_TRUE(blue.b > blue.r && blue.b > blue.g);
  EXPECT_EQ(TedColourRgb(0xB2), TedColourRgb(0x32));  // the flash bit is no colour
  EXPECT_EQ(ScreenRgb(Model::k264, 0x32), red);
  EXPECT_EQ(ScreenRgb(Model::kC64, 2), ColourRgb(2));
}

// ---------------------------------------------------------------- boards

// MagicDesk 264: 16K banks as cartridge 1's low ROM, whatever slot is
// asked for; $FDFE write-only (reads open), bits 0-6 the bank; reset to
// bank 0. No high ROM.
TEST(Boards264, MagicDeskBanksInCartridge1Low) {
  std::vector<zqtest::ChipSpec> chips;
  for (uint16_t bank = 0; bank < 4; ++bank) chips.push_back({bank, 0x8000, Half(static_cast<uint8_t>(0x40 + bank))});
  auto m = zqtest::Machine264With(zqtest::Make264Crt(kMagicBoard, chips), Slot264::kFunction);
  EXPECT_EQ(m->t264->io.slot, Slot264::kCartridge1);
  m->Write(0xFDDA, 0);
  EXPECT_EQ(m->Read(0x8000), 0x40);
  EXPECT_EQ(m->Read(0xC000), 0xFF);
  m->Write(0xFDFE, 0x03);
  EXPECT_EQ(m->Read(0xBFFF), 0x43);
  EXPECT_EQ(m->Read(0xFDFE), 0xFF);
  EXPECT_EQ(MachineCartState(*m).bank, 3u);
  EXPECT_EQ(MachineCartState(*m).model, "MagicDesk 264");
  m->Write(0xFDFE, 0x85);  // bank 5 of 4: the board decodes two lines
  EXPECT_EQ(m->Read(0x8000), 0x41);
  m->Write(0xFDFD, 0x02);  // another address: no register
  EXPECT_EQ(m->Read(0x8000), 0x41);
  MachineReset(*m);
  m->Write(0xFDDA, 0);
  EXPECT_EQ(m->Read(0x8000), 0x40);
}

// The raw images: a function ROM of up to 32K (low, then high), MagicDesk
// 264 in whole 16K banks; what the boards cannot hold is refused.
TEST(Boards264, RawImagesAndWhatIsRefused) {
  std::vector<uint8_t> image = Half(0x11);
  const std::vector<uint8_t> high = Half(0x22);
  image.insert(image.end(), high.begin(), high.end());
  auto m = Bare264();
  ASSERT_EQ(MachineAttach264Image(*m, image, Image264::kFunctionRom, Slot264::kCartridge2), 0);
  m->Write(0xFDDF, 0);
  EXPECT_EQ(m->Read(0x8000), 0x11);
  EXPECT_EQ(m->Read(0xC000), 0x22);
  ASSERT_EQ(MachineAttach264Image(*m, image, Image264::kMagicDesk, Slot264::kFunction), 0);
  m->Write(0xFDDA, 0);
  m->Write(0xFDFE, 1);
  EXPECT_EQ(m->Read(0x8000), 0x22);
  image.push_back(0);
  EXPECT_EQ(MachineAttach264Image(*m, image, Image264::kFunctionRom, Slot264::kFunction), kCartBadChip);
  EXPECT_EQ(MachineAttach264Image(*m, image, Image264::kMagicDesk, Slot264::kFunction), kCartBadChip);
  EXPECT_EQ(MachineAttach264Image(*m, {}, Image264::kFunctionRom, Slot264::kFunction), kCartBadChip);
  EXPECT_EQ(MachineAttach264Image(*m, high, Image264::kFunctionRom, Slot264::kSystem), -1);
  // A C64 CRT on the 264 and a Plus/4 CRT on the C64.
  const auto c64Crt = zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, zqtest::Rom(0xEA)}});
  EXPECT_EQ(MachineAttachCrt(*m, c64Crt), kCartWrongComputer);
  std::unique_ptr<Machine> c64;
  c64 = zqtest::NewMachine();
  ASSERT_TRUE(c64);
  EXPECT_EQ(MachineAttachCrt(*c64, FunctionRomCrt(1, 2)), kCartWrongComputer);
  EXPECT_EQ(MachineAttach264Image(*c64, high, Image264::kFunctionRom, Slot264::kFunction), kCartWrongComputer);
  // 16K packets at $8000 only for MagicDesk; banks beyond 128.
  EXPECT_EQ(MachineAttachCrt(*m, zqtest::Make264Crt(kMagicBoard, {{0, 0xC000, high}})), kCartBadChip);
  EXPECT_EQ(MachineAttachCrt(*m, zqtest::Make264Crt(kMagicBoard, {{128, 0x8000, high}})), kCartBadChip);
  EXPECT_EQ(MachineAttachCrt(*m, zqtest::Make264Crt(kPlainBoard, {{1, 0x8000, high}})), kCartBadChip);
  EXPECT_EQ(MachineAttachCrt(*m, zqtest::Make264Crt(7, {{0, 0x8000, high}})), kCartNoModel);
  // MachineAttachCrt puts the function ROM into the function ROM slot.
  ASSERT_EQ(MachineAttachCrt(*m, FunctionRomCrt(0x33, 0x44)), 0);
  EXPECT_EQ(m->t264->io.slot, Slot264::kFunction);
  EXPECT_EQ(MachineCartState(*m).model, "function ROM");
}

// ---------------------------------------------------------------- reset

// POLL calls a function ROM of ID 1 at once, before anything is set up,
// with CURBNK = the slot and S = $FB; PHENIX, from BASIC's start, calls
// every ROM of an ID other than 0 (ID 1 again) with CURBNK = its bank
// latch offset ($05, $0A, $0F) and S = $F5 (BASIC's start calls it with
// the stack its CLR restarts at $FA; PHENIX pushes the slot); both with
// interrupts off and the ROM's two halves selected; PAT holds the IDs (in
// the function slot the ROM set's function ROM's unless the cartridge is
// there). Then BASIC is READY with the system ROMs.
TEST(Boot264, PollAndPhenixCallTheFunctionRoms) {
  struct Case {
    uint8_t id;
    Slot264 slot;
    std::vector<uint8_t> curbnk;  // of each call
  };
  const Case cases[] = {
      {1, Slot264::kCartridge1, {0x02, 0x0A}}, {2, Slot264::kCartridge1, {0x0A}},
      {1, Slot264::kFunction, {0x01, 0x05}},   {5, Slot264::kFunction, {0x05}},
      {2, Slot264::kCartridge2, {0x0F}},       {0, Slot264::kCartridge2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ID " + std::to_string(c.id) + " in slot " + std::to_string(static_cast<int>(c.slot)));
    auto m = zqtest::Machine264With(ProbeCrt("264_poll", c.id), c.slot);
    Boot(*m);
    ASSERT_EQ(m->ram[0x0680], 4 * c.curbnk.size());
    for (size_t i = 0; i < c.curbnk.size(); ++i) {
      const uint8_t* log = &m->ram[0x0681 + 4 * i];
      EXPECT_EQ(log[0] & kFlagI, kFlagI) << i;
      // S: $FB in POLL (an ID 1's first call), $F5 in PHENIX.
      EXPECT_EQ(log[1], c.id == 1 && i == 0 ? 0xFB : 0xF5) << i;
      EXPECT_EQ(log[2], c.curbnk[i]) << i;
      EXPECT_EQ(log[3], 0xC1) << i;  // the ROM's own high half at $C000
    }
    // The ID at $8006 of a ROM with "CBM" at $8007.
    const std::vector<uint8_t>& builtIn = m->roms->tedFunctionLow;
    const uint8_t builtInId =
        builtIn.size() > 9 && std::equal(builtIn.begin() + 7, builtIn.begin() + 10, "CBM") ? builtIn[6] : 0;
    for (int slot = 0; slot < 4; ++slot) {
      const uint8_t id = slot == static_cast<int>(c.slot)               ? c.id
                         : slot == static_cast<int>(Slot264::kFunction) ? builtInId
                                                                        : 0;
      EXPECT_EQ(m->ram[0x05EC + slot], id) << slot;
    }
    EXPECT_EQ(m->t264->io.romSelect, 0);
    EXPECT_EQ(m->ram[0xFB], 0);
    EXPECT_EQ(m->cpu.p & kFlagI, 0);  // PHENIX ends with CLI
  }
}

// Without a cartridge the reset ends at READY with the state BASIC needs;
// the TED as IOINIT leaves it (c128-264-firmware.md 9).
TEST(Boot264, ResetInitialisesTheSystemAndBasic) {
  auto m = Bare264();
  Boot(*m);
  const uint8_t want[] = {0x1B, 0x08, 0x02, 0x04, 0xD0, 0x08, 0x71, 0x5B, 0x75, 0x77, 0x6E};
  const uint8_t regs[] = {0x06, 0x07, 0x0A, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19};
  for (size_t i = 0; i < std::size(regs); ++i) EXPECT_EQ(m->t264->ted.reg[regs[i]], want[i]) << std::hex << int(regs[i]);
  EXPECT_EQ(zqtest::RamWord(*m, 0x2B), 0x1001);
  EXPECT_EQ(MachineRam(*m, 0x1000), 0);
  EXPECT_EQ(zqtest::RamWord(*m, 0x2D), 0x1003);  // NEW
  EXPECT_EQ(MachineRam(*m, 0x0508), 0xA5);
  EXPECT_EQ(MachineRam(*m, 0x053F), 10);
  EXPECT_EQ(m->cpu.sp, 0xFB);
  // The function key strings RAMTAS sets, on a C16 (whose 16K has no
  // function ROM to set its own): F1 "GRAPHIC", ..., HELP "HELP" and RETURN.
  auto c16 = Bare264(0x4000);
  Boot(*c16);
  const uint8_t lengths[] = {7, 6, 10, 7, 6, 4, 5, 5};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(MachineRam(*c16, static_cast<uint16_t>(0x055F + i)), lengths[i]);
  EXPECT_EQ(MachineRam(*c16, 0x0567), 'G');
  // RESTOR's vectors from $0312: ITIME $CE42, IRQ $CE0E, GETIN $EBD9.
  EXPECT_EQ(zqtest::RamWord(*m, 0x0312), 0xCE42);
  EXPECT_EQ(zqtest::RamWord(*m, 0x0314), 0xCE0E);
  EXPECT_EQ(zqtest::RamWord(*m, 0x0328), 0xEBD9);
}

// The TED has no reset input: a reset with RAM mapped reads the reset
// vector from RAM, where RAMTAS copied the stub that maps the ROMs.
TEST(Boot264, ResetWithRamMappedGoesThroughTheRamCopy) {
  auto m = Bare264();
  Boot(*m);
  m->Write(0xFF3F, 0);
  MachineReset(*m);
  EXPECT_FALSE(m->t264->ted.romOn);
  EXPECT_EQ(m->cpu.pc, 0xFFF6);
  Boot(*m);
  EXPECT_TRUE(m->t264->ted.romOn);
  // A reset reached by a jump stops at the hand-over point.
  m->cpu.pc = 0xFFF6;
  m->resumeAt = -1;
  MachineEvent event;
  ASSERT_EQ(MachineRun(*m, 100000, event), EventKind::kHandOver);
  EXPECT_EQ(MachineEventText(event), "KERNAL reset at $FFF6");
  EXPECT_EQ(MachineResetPoint(*m), 0xFFF6);
}

// ---------------------------------------------------------------- KERNAL

// Two raster interrupts a frame, at the compare lines $A1 and $CC; the
// second goes on through ITIME, which scans the keyboard once a frame.
TEST(Kernal264, TwoRasterInterruptsAFrameAndOneScan) {
  auto m = zqtest::Machine264With(ProbeCrt("264_keys", 2));
  RunTo(*m, 0xFFE4);  // the program waits for keys, interrupts on
  zqtest::RunCycles(*m, kTedFrameCycles);  // (the first interrupt may come late)
  MachineSetBreakpoint(*m, 0xCE0E, true);
  MachineSetBreakpoint(*m, 0xDB11, true);
  int irqs = 0, scans = 0;
  std::vector<uint16_t> lines;
  const uint64_t end = m->cpu.cycles + 10 * kTedFrameCycles;
  while (m->cpu.cycles < end) {
    MachineEvent event;
    const EventKind kind = MachineRun(*m, end - m->cpu.cycles, event);
    if (kind == EventKind::kCycles) break;
    ASSERT_EQ(kind, EventKind::kBreakpoint) << MachineEventText(event);
    if (event.address == 0xCE0E) {
      ++irqs;
      lines.push_back(m->t264->ted.line);
    } else {
      ++scans;
    }
  }
  // Ten frames: ten of each line (one more or less where the window cuts
  // an interrupt), alternating; a scan after each second one.
  EXPECT_GE(irqs, 19);
  EXPECT_LE(irqs, 21);
  EXPECT_GE(scans, 9);
  EXPECT_LE(scans, 11);
  int second = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const uint16_t line = lines[i];
    EXPECT_TRUE(line == 0xA1 || line == 0xCC) << std::hex << line << " at " << i;
    if (i > 0) {
      EXPECT_NE(line, lines[i - 1]);
    }
    second += line == 0xCC;
  }
  EXPECT_LE(std::abs(second - scans), 1);
}

struct KeyCase {
  const char* keys;
  std::vector<uint8_t> codes;
};

std::vector<uint8_t> TypedCodes(uint8_t option, const char* keys) {
  auto m = zqtest::Machine264With(ProbeCrt("264_keys", 2, option));
  RunTo(*m, 0xFFE4);
  EXPECT_EQ(MachineTypeKeys(*m, keys), 0);
  MachineEvent event;
  for (int i = 0; i < 100 && MachineTyping(*m); ++i) {
    EXPECT_EQ(MachineRun(*m, 100'000, event), EventKind::kCycles) << MachineEventText(event);
  }
  EXPECT_EQ(MachineRun(*m, 200'000, event), EventKind::kCycles) << MachineEventText(event);
  // Still running from its own ROM with the KERNAL: the IRQ return
  // restored $FDD0 + CURBNK each time.
  EXPECT_EQ(m->t264->io.romSelect, 0x02);
  EXPECT_EQ(m->ram[0xFB], 0x02);
  const uint8_t count = m->ram[0x05FF];
  return {m->ram.begin() + 0x0600, m->ram.begin() + 0x0600 + count};
}

// Keys through the scan into the buffer ($0527, count $EF) and out of
// GETIN; the function keys give their strings: RAMTAS's texts, or the
// 1-byte strings a program sets.
TEST(Kernal264, KeysAndFunctionKeyStringsThroughGetin) {
  const std::vector<uint8_t> fkeysAsText = {'G', 'R', 'A', 'P', 'H', 'I', 'C', 'H', 'E', 'L', 'P', 0x0D};
  EXPECT_EQ(TypedCodes(0, "A,SHIFT+A,RETURN,DOWN,UP,LEFT,RIGHT,ESC,HOME,CLR,DEL,INST,POUND,SPACE,1,STOP"),
            (std::vector<uint8_t>{0x41, 0xC1, 0x0D, 0x11, 0x91, 0x9D, 0x1D, 0x1B, 0x13, 0x93, 0x14, 0x94, 0x5C,
                                  0x20, 0x31, 0x03}));
  EXPECT_EQ(TypedCodes(0, "F1,HELP"), fkeysAsText);
  EXPECT_EQ(TypedCodes(1, "F1,F2,F3,F4,F5,F6,F7,HELP"),
            (std::vector<uint8_t>{0x85, 0x89, 0x86, 0x8A, 0x87, 0x8B, 0x88, 0x8C}));
  EXPECT_EQ(TypedCodes(1, "SHIFT+STOP,SHIFT+RETURN"), (std::vector<uint8_t>{0x83, 0x8D}));
}

// ---------------------------------------------------------------- BASIC

// The RUN sequence of c128-264-firmware.md 8 from a function ROM reaches
// the interpreter loop with the program relinked and cleared, TXTPTR at
// TXTTAB - 1 and RUNMOD $80; a state BASIC would choke on is reported.
TEST(Basic264, RunSequenceHandsOverAndBadStatesAreReported) {
  const auto atNewstt = [](uint32_t ram = 0x10000) {
    auto m = zqtest::Machine264With(ProbeCrt("264_run", 2), Slot264::kCartridge1, ram);
    RunTo(*m, 0x0711);  // the stub's JMP $8BDC
    return m;
  };
  {
    auto m = atNewstt();
    MachineEvent event;
    ASSERT_EQ(MachineRun(*m, 100000, event), EventKind::kHandOver) << MachineEventText(event);
    EXPECT_EQ(MachineEventText(event), "BASIC run program at $8BDC");
    EXPECT_EQ(zqtest::RamWord(*m, 0x1001), 0x100B);  // relinked: line 20 at $100B
    EXPECT_EQ(zqtest::RamWord(*m, 0x100B), 0x1011);
    EXPECT_EQ(zqtest::RamWord(*m, 0x3B), 0x1000);
    EXPECT_EQ(MachineRam(*m, 0x81), 0x80);
    EXPECT_EQ(zqtest::RamWord(*m, 0x2D), 0x1013);
    EXPECT_EQ(zqtest::RamWord(*m, 0x2F), 0x1013);
    EXPECT_EQ(zqtest::RamWord(*m, 0x31), 0x1013);
    EXPECT_EQ(zqtest::RamWord(*m, 0x33), 0xFD00);
    EXPECT_EQ(m->cpu.sp, 0xFA);
  }
  struct Bad {
    const char* what;
    void (*spoil)(Machine& m);
    std::string problem;
  };
  const Bad bads[] = {
      {"CURBNK",
       [](Machine& m) {
         m.ram[0xFB] = 0x0A;
         m.cpu.p |= kFlagI;  // (an interrupt would return to cartridge 1's ROMs)
         m.cpu.irqMasked = true;
       },
       "CURBNK $FB is $0A, not 0"},
      {"RUNMOD", [](Machine& m) { m.ram[0x81] = 0; }, "RUNMOD $81 is $00, not $80"},
      {"ITIME", [](Machine& m) { m.ram[0x0312] = 0; }, "vector $0312 is $CE00, not $CE42"},
      {"IMAIN", [](Machine& m) { m.ram[0x0303] = 0x12; }, "vector $0302 is $1212, not $8712"},
      {"CHRGET", [](Machine& m) { m.ram[0x0480] ^= 1; }, "CHRGET missing"},
      {"fetch", [](Machine& m) { m.ram[0x04A6] ^= 1; }, "BASIC's RAM code at $04A5 missing"},
      {"TXTPTR", [](Machine& m) { m.ram[0x3B] = 1; }, "TXTPTR is $1001, not TXTTAB - 1 $1000"},
      {"$1000", [](Machine& m) { m.ram[0x1000] = 1; }, "$1000 is not 0"},
      {"ARYTAB", [](Machine& m) { m.ram[0x2F] = 0; }, "ARYTAB is $1000, not VARTAB $1013"},
      {"FRETOP", [](Machine& m) { m.ram[0x34] = 0x80; }, "FRETOP is $8000, not MEMSIZ $FD00"},
  };
  for (const Bad& bad : bads) {
    SCOPED_TRACE(bad.what);
    auto m = atNewstt();
    bad.spoil(*m);
    MachineEvent event;
    ASSERT_EQ(MachineRun(*m, 100000, event), EventKind::kBadBasicState) << MachineEventText(event);
    EXPECT_EQ(event.problems, bad.problem);
  }
  // On a C16 the top of BASIC memory must be in its 16K.
  auto m = atNewstt(0x4000);
  EXPECT_EQ(zqtest::RamWord(*m, 0x37), 0x3FF6);
  PutLe16(m->ram, 0x37, 0x8000);
  PutLe16(m->ram, 0x33, 0x8000);
  MachineEvent event;
  ASSERT_EQ(MachineRun(*m, 100000, event), EventKind::kBadBasicState) << MachineEventText(event);
  EXPECT_EQ(event.problems, "MEMSIZ $8000 is above RAM: the top is $4000");
}

// ---------------------------------------------------------------- drive

// The 264's file calls go through its own vectors and zero page (SETLFS
// $AC/$AE/$AD, SETNAM $AB/$AF, input device $98): the drive serves them.
TEST(Drive264, LoadAndReadAFileThroughThe264Calls) {
  zqtest::TempDir dir;
  const std::vector<uint8_t> file = {0x00, 0x30, 'D', 'A', 'T', 'A'};
  const std::vector<uint8_t> disk = zqtest::MakeDisk(dir, "disk", "id", {{"data", file}});
  ASSERT_FALSE(disk.empty());
  auto m = Bare264();
  ASSERT_EQ(MachineAttachDisk(*m, 8, disk), 0);
  Boot(*m);
  const std::vector<uint8_t> name = zqtest::Petscii("data");
  for (size_t i = 0; i < name.size(); ++i) m->Write(static_cast<uint16_t>(0x3200 + i), name[i]);
  const auto call = [&m](uint16_t routine, zqtest::Regs in) {
    const zqtest::CallResult r = zqtest::CallRoutine(*m, routine, in);
    EXPECT_TRUE(r.returned) << MachineEventText(r.event);
    return r;
  };
  call(0xFFBA, {1, 8, 1});  // SETLFS 1,8,1
  call(0xFFBD, {static_cast<uint8_t>(name.size()), 0x00, 0x32});
  EXPECT_EQ(MachineRam(*m, 0xAC), 1);
  EXPECT_EQ(MachineRam(*m, 0xAE), 8);
  EXPECT_EQ(MachineRam(*m, 0xAD), 1);
  EXPECT_EQ(MachineRam(*m, 0xAB), name.size());
  EXPECT_EQ(zqtest::RamWord(*m, 0xAF), 0x3200);
  zqtest::CallResult r = call(0xFFD5, {0, 0, 0});  // LOAD to the file's own address
  EXPECT_EQ(r.p & kFlagC, 0);
  EXPECT_EQ(r.x | r.y << 8, 0x3004);
  EXPECT_EQ(MachineRam(*m, 0x3000), 'D');
  EXPECT_EQ(MachineRam(*m, 0x3003), 'A');
  EXPECT_EQ(MachineRam(*m, 0x90), 0x40);
  EXPECT_EQ(call(0xFFB7, {}).a, 0x40);  // READST: the status $90
  // OPEN, CHKIN, CHRIN to the end, CLRCHN, CLOSE.
  call(0xFFBA, {2, 8, 2});
  call(0xFFBD, {static_cast<uint8_t>(name.size()), 0x00, 0x32});
  EXPECT_EQ(call(0xFFC0, {}).p & kFlagC, 0);
  EXPECT_EQ(call(0xFFC6, {0, 2, 0}).p & kFlagC, 0);
  EXPECT_EQ(MachineRam(*m, 0x98), 8);
  std::vector<uint8_t> read;
  for (int i = 0; i < 10 && MachineRam(*m, 0x90) == 0; ++i) read.push_back(call(0xFFCF, {}).a);
  EXPECT_EQ(read, file);
  EXPECT_EQ(MachineRam(*m, 0x90), 0x40);
  call(0xFFCC, {});
  EXPECT_EQ(MachineRam(*m, 0x98), 0);
  EXPECT_EQ(MachineRam(*m, 0x99), 3);
  call(0xFFC3, {2, 0, 0});
  // GETIN from the drive once it is the input: CHRIN's bytes.
  call(0xFFBA, {3, 8, 3});
  call(0xFFC0, {});
  call(0xFFC6, {0, 3, 0});
  EXPECT_EQ(call(0xFFE4, {}).a, 0x00);  // the load address' first byte
  EXPECT_EQ(call(0xFFE4, {}).a, 0x30);
}

}  // namespace
}  // namespace zq::machine
