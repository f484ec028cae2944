// A program started from a cartridge menu finds the machine as a disk LOAD
// and RUN (or SYS, or READY) leave it, on the computers' own ROMs: zero
// page, pages 2 and 3, the chips' registers and the screen are compared at
// the program's first instruction, and every cell that differs must be one
// of the few the README lists with its reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "disk_fixtures.h"
#include "machine/drives/drive.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine_fixtures.h"
#include "menu_fixture.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

// The key chords that type `text` on `model`'s keyboard (capitals, digits,
// '"', ',', '$', ' ', '\n' as RETURN).
std::string KeysFor(const std::string& text) {
  std::string keys;
  for (char c : text) {
    std::string key;
    if (c == '"') {
      key = "LSHIFT+2";
    } else if (c == ',') {
      key = "COMMA";
    } else if (c == '$') {
      key = "LSHIFT+4";
    } else if (c == ' ') {
      key = "SPACE";
    } else if (c == '\n') {
      key = "RETURN";
    } else {
      key = std::string(1, c);
    }
    keys += (keys.empty() ? "" : ",") + key;
  }
  return keys;
}

// Types `text` and runs until the screen editor waits for the next line
// at `editorWait` with nothing typed.
void TypeAndWait(Machine& m, const std::string& text, uint16_t editorWait) {
  ASSERT_EQ(MachineTypeKeys(m, KeysFor(text)), 0);
  while (MachineTyping(m)) zqtest::RunCycles(m, 10'000);
  MachineSetBreakpoint(m, editorWait, true);
  MachineEvent event;
  do {
    MachineRun(m, 20'000'000, event);
  } while (event.kind == EventKind::kBreakpoint && zqtest::KeysWaiting(m));
  MachineSetBreakpoint(m, editorWait, false);
  EXPECT_EQ(event.kind, EventKind::kBreakpoint) << MachineEventText(event);
}

// Runs to the breakpoint at `at`, through the hand-overs on the way.
void RunTo(Machine& m, uint16_t at) {
  MachineSetBreakpoint(m, at, true);
  MachineEvent event;
  for (int i = 0; i < 8; ++i) {
    MachineRun(m, 20'000'000, event);
    if (event.kind != EventKind::kHandOver) break;
  }
  EXPECT_EQ(event.kind, EventKind::kBreakpoint) << MachineEventText(event);
  EXPECT_EQ(event.address, at);
}

// Types `text` and runs to the breakpoint at `at`.
void TypeAndRunTo(Machine& m, const std::string& text, uint16_t at) {
  ASSERT_EQ(MachineTypeKeys(m, KeysFor(text)), 0);
  RunTo(m, at);
}

// What the comparison looks at: zero page, pages 2 and 3, the video
// chip's registers, the CIAs' registers but their running counters, and the
// screen (codes and colours), each under a name.
std::map<std::string, int> Take(const Machine& m) {
  std::map<std::string, int> cells;
  char name[32];
  for (int a = 0; a < 0x400; ++a) {
    std::snprintf(name, sizeof name, "$%04X", a);
    cells[name] = a < 2 ? (a == 0 ? m.portDdr : m.portLatch) : MachineRam(m, static_cast<uint16_t>(a));
  }
  if (m.model == Model::k264) {
    for (int r = 0; r < 0x20; ++r) {
      if (r <= 5 || r == 0x1C || r == 0x1D || r == 0x1E || r == 0x1F) continue;  // timers and raster: running
      std::snprintf(name, sizeof name, "TED $FF%02X", r);
      cells[name] = m.t264->ted.reg[static_cast<size_t>(r)];
    }
  } else {
    for (int r = 0; r < 0x2F; ++r) {
      std::snprintf(name, sizeof name, "VIC $D0%02X", r);
      cells[name] = m.c64->vic.reg[static_cast<size_t>(r)];
    }
    const Cia* cias[] = {&m.c64->cia1, &m.c64->cia2};
    for (int i = 0; i < 2; ++i) {
      const Cia& c = *cias[i];
      const std::string cia = i == 0 ? "CIA 1 " : "CIA 2 ";
      cells[cia + "PRA"] = c.pra;
      cells[cia + "PRB"] = c.prb;
      cells[cia + "DDRA"] = c.ddra;
      cells[cia + "DDRB"] = c.ddrb;
      cells[cia + "timer A latch"] = c.latchA;
      cells[cia + "timer B latch"] = c.latchB;
      cells[cia + "CRA"] = c.cra;
      cells[cia + "CRB"] = c.crb;
      cells[cia + "ICR mask"] = c.icrMask;
    }
  }
  const auto codes = ScreenCodes(m);
  const ScreenColours colours = ScreenColoursOf(m);
  for (size_t i = 0; i < codes.size(); ++i) {
    std::snprintf(name, sizeof name, "screen %zu", i);
    cells[name] = codes[i] | colours.cells[i] << 8;
  }
  return cells;
}

// "10 SYS<code>" as BASIC's text at `start`, and the end of the text.
std::vector<uint8_t> SysLine(uint16_t start, uint16_t code) {
  const std::string digits = std::to_string(code);
  const size_t next = start + 4 + 1 + digits.size() + 1;
  std::vector<uint8_t> body = {static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8), 10, 0, 0x9E};
  for (char d : digits) body.push_back(static_cast<uint8_t>(d));
  for (int i = 0; i < 3; ++i) body.push_back(0);
  return body;
}

// JMP * at `at`, and bytes behind it up to the builder's least file size.
std::vector<uint8_t> Idle(uint16_t at) {
  std::vector<uint8_t> code = {0x4C, static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8)};
  code.resize(16, 0xEA);
  return code;
}

// Cells a start from the menu may leave otherwise than a LOAD and the
// command after it, and why (README lists them): RAM from `first` to
// `last`, or the chip register `reg`.
struct Allowed {
  uint16_t first = 0, last = 0;
  const char* reg = nullptr;
  const char* reason;
};

// The screen differs always: the menu clears it (CINT), a typed LOAD leaves
// its lines.
const std::vector<Allowed> kC64Allowed = {
    {0x0002, 0x0009, nullptr, "the menu's cells while it shows its pages; BASIC's quote and column cells"},
    {0x000B, 0x0025, nullptr, "BASIC's work cells: what parsing the typed commands left; the browser's variables"},
    {0x002D, 0x0032, nullptr, "LOAD ,8,1 in direct mode ends BASIC's text behind what it loaded; the menu keeps "
                              "an empty program"},
    {0x0033, 0x007B, nullptr, "BASIC's work cells: strings, variables, the number accumulators, TXTPTR; the menu's "
                              "variables while it shows its pages ($50-$65) and the C64 copy's cells ($66/$67)"},
    {0x0090, 0x0090, nullptr, "the status: the LOAD's EOI"},
    {0x0094, 0x0095, nullptr, "the serial bus routines' cells"},
    {0x009D, 0x009D, nullptr, "the KERNAL's messages in direct mode"},
    {0x00A0, 0x00A2, nullptr, "the jiffy clock"},
    {0x00A3, 0x00A5, nullptr, "the serial bus routines' cells"},
    {0x00B7, 0x00B9, nullptr, "the LOAD's file name, logical file and secondary address (the menu has no file)"},
    {0x00BB, 0x00BC, nullptr, "the LOAD's file name (the menu has no file)"},
    {0x00C1, 0x00C4, nullptr, "the LOAD's start address"},
    {0x00C5, 0x00D7, nullptr, "the keyboard and the screen editor: the last key, the cursor and its line"},
    {0x00F3, 0x00F4, nullptr, "the screen editor: the colour RAM line"},
    {0x00FB, 0x00FE, nullptr, "free zero page: the menu's copy pointers"},
    {0x00FF, 0x01FF, nullptr, "BASIC's number buffer and the stack"},
    {0x0200, 0x0258, nullptr, "BASIC's input buffer: the typed commands; the browser's loading code"},
    {0x0259, 0x0276, nullptr, "the KERNAL's file tables: the browser's directory"},
    {0x0287, 0x0287, nullptr, "the screen editor: the colour under the cursor"},
    {0x028B, 0x028C, nullptr, "the keyboard's repeat counters"},
    {0x02A7, 0x02FF, nullptr, "the menu's and the browser's cells for the start, free RAM"},
    {0x0334, 0x03FF, nullptr, "the menu's and the browser's code for the start, free RAM in the tape buffer"},
    {0, 0, "CIA 1 timer B latch", "the serial bus routines' time-out timer"},
    {0, 0, "CIA 2 PRA", "the serial bus's CLK line: IOINIT leaves it pulled, the bus routines release it"},
};

const std::vector<Allowed> kC128Allowed = {
    {0x0002, 0x000A, nullptr, "the menu's cells (JSRFAR's); BASIC's quote and column cells"},
    {0x000B, 0x0025, nullptr, "BASIC's work cells: what parsing the typed commands left; the browser's variables"},
    {0x0037, 0x0079, nullptr, "BASIC's work cells: strings, variables, the number accumulators, TXTPTR; the menu's "
                              "variables while it shows its pages ($50-$65) and the C64 copy's cells ($66/$67)"},
    {0x0090, 0x0090, nullptr, "the status: the LOAD's EOI"},
    {0x0091, 0x0093, nullptr, "the KERNAL's STOP key, tape and verify cells"},
    {0x0094, 0x0095, nullptr, "the serial bus routines' cells"},
    {0x009D, 0x009F, nullptr, "the KERNAL's messages in direct mode and their cells"},
    {0x00A0, 0x00A2, nullptr, "the jiffy clock"},
    {0x00A3, 0x00A5, nullptr, "the serial bus routines' cells"},
    {0x00AC, 0x00AD, nullptr, "the LOAD's start address"},
    {0x00B7, 0x00B9, nullptr, "the LOAD's file name, logical file and secondary address (the menu has no file)"},
    {0x00BB, 0x00C7, nullptr, "the LOAD's file name and banks (the menu has no file)"},
    {0x00CE, 0x00F2, nullptr, "the keyboard and the screen editor: the last key, the cursor and its line"},
    {0x00FB, 0x00FE, nullptr, "free zero page: the browser's pointers"},
    {0x00FF, 0x01FF, nullptr, "BASIC's number buffer and the stack"},
    {0x0200, 0x02A1, nullptr,
     "BASIC's input buffer: the typed commands; the menu's start code and cells; the browser's loading code"},
    {0x02AA, 0x02AA, nullptr, "INDFET's pointer, which FETCH took last"},
    {0x02B9, 0x02B9, nullptr, "INDSTA's pointer, which STASH took last"},
    {0x0362, 0x037F, nullptr, "the KERNAL's file tables: the LOAD's command channel, the browser's directory"},
    {0x03A6, 0x03A6, nullptr, "BASIC's bank routine's operand, which BASIC sets as it goes"},
    {0x03DA, 0x03DA, nullptr, "BASIC's work cells"},
    {0, 0, "CIA 2 PRA", "the serial bus's CLK line: IOINIT leaves it pulled, the bus routines release it"},
};

const std::vector<Allowed> k264Allowed = {
    {0x000B, 0x0025, nullptr, "BASIC's work cells: what parsing the typed commands left; the browser's variables"},
    {0x002D, 0x0032, nullptr, "LOAD ,8,1 in direct mode ends BASIC's text behind what it loaded; the menu keeps "
                              "an empty program"},
    {0x0033, 0x0078, nullptr, "BASIC's work cells: strings, variables, the number accumulators, TXTPTR; the menu's "
                              "variables while it shows its pages ($50-$65) and the C64 copy's cells ($66/$67)"},
    {0x0090, 0x0090, nullptr, "the status: the LOAD's EOI"},
    {0x0094, 0x0095, nullptr, "the serial bus routines' cells"},
    {0x009A, 0x009A, nullptr, "the KERNAL's messages in direct mode"},
    {0x00A5, 0x00AA, nullptr, "the serial bus routines' cells"},
    {0x00AB, 0x00AD, nullptr, "the LOAD's file name, logical file and secondary address (the menu has no file)"},
    {0x00AF, 0x00B5, nullptr, "the LOAD's file name and start address (the menu has no file)"},
    {0x00BA, 0x00CD, nullptr, "the keyboard and the screen editor: the last key, the cursor and its line"},
    {0x00EA, 0x00EB, nullptr, "the screen editor: the colour line"},
    {0x00FF, 0x01FF, nullptr, "BASIC's number buffer and the stack"},
    {0x0200, 0x0258, nullptr, "BASIC's input buffer: the typed commands; the browser's loading code"},
    {0x02E9, 0x02E9, nullptr, "BASIC's work cells"},
    {0x0333, 0x03F2, nullptr, "the menu's and the browser's code for the start, free RAM in the tape buffer"},
    {0, 0, "TED $FF0B", "the raster interrupt's line: the KERNAL moves it twice a frame"},
    {0, 0, "TED $FF0C", "the screen editor: the hardware cursor"},
    {0, 0, "TED $FF0D", "the screen editor: the hardware cursor"},
};

enum class Start { kRun, kSys, kReady, kBrowser };

struct Computer {
  const char* name;
  Model model;
  std::vector<std::string> options;
  uint16_t basic;         // where BASIC's text starts
  const char* runType;    // the menu row's type for a BASIC program
  uint16_t code;          // where the machine code of a SYS start lies
  const char* sysRow;     // its start in the menu row
  uint16_t data;          // where the data of a READY start lies
  const char* readyType;  // its type in the menu row
  uint16_t editorWait;    // where the screen editor waits for a key (the ROM's)
  const std::vector<Allowed>* allowed;
};

const Computer kC64 = {"C64", Model::kC64, {"-1"}, 0x0801, "PRG", 0xC000, "SYS $C000", 0x2000, "BIN", 0xE5CD,
                       &kC64Allowed};
const Computer kC128 = {"C128", Model::kC128, {"--c128", "-8"}, 0x1C01, "BAS7", 0x3000, "SYS128 $3000",
                        0x1C01, "PRG", 0xC25E, &kC128Allowed};
const Computer k264 = {"264", Model::k264, {"--c16", "-8"}, 0x1001, "PRG", 0x3000, "SYS $3000", 0x2000, "BIN", 0xD90A,
                       &k264Allowed};

struct Case {
  const Computer* computer;
  Start start;
};

void PrintTo(const Case& c, std::ostream* os) {
  const char* starts[] = {"RUN", "SYS", "READY", "browser"};
  *os << c.computer->name << " " << starts[static_cast<int>(c.start)];
}

class StartsLikeALoad : public testing::TestWithParam<Case> {};

TEST_P(StartsLikeALoad, TheMachineIsAsTheLoadLeavesIt) {
  ZQ_REAL_ROMS_ONLY();
  const Computer& c = *GetParam().computer;
  const Start start = GetParam().start;
  zqtest::TempDir dir;
  // The program: BASIC's SYS line with JMP * behind it; machine code (JMP
  // *) for SYS; a block of data for READY.
  std::vector<uint8_t> body;
  uint16_t load = c.basic, first = 0;
  std::string command, row;
  switch (start) {
    case Start::kRun:
    case Start::kBrowser: {
      body = SysLine(c.basic, 0);
      first = static_cast<uint16_t>(c.basic + SysLine(c.basic, 1000).size());  // a four-digit address
      body = SysLine(c.basic, first);
      for (uint8_t b : Idle(first)) body.push_back(b);
      command = "RUN\n";
      row = std::string("{P}Prog;") + c.runType + ";prog.prg;RUN\n";
      break;
    }
    case Start::kSys:
      load = first = c.code;
      body = Idle(first);
      command = "SYS" + std::to_string(first) + "\n";
      row = std::string("{P}Prog;BIN;prog.prg;") + c.sysRow + "\n";
      break;
    case Start::kReady:
      load = c.data;
      body = std::vector<uint8_t>(300, 0x5A);
      if (load == c.basic) {  // BASIC's text: a program there
        body = SysLine(c.basic, 9999);
        for (uint8_t b : Idle(0)) body.push_back(b);
      }
      first = c.editorWait;
      row = std::string("{P}Prog;") + c.readyType + ";prog.prg;READY\n";
      break;
  }
  const std::vector<uint8_t> prg = zqtest::Prg(load, body);
  const std::vector<uint8_t> disk = zqtest::MakeDisk(dir, "load test", "zq", {{"prog", prg}});

  // From the disk: LOAD, then RUN or SYS (READY: the LOAD's own).
  auto fromDisk = zqtest::NewMachine(c.model);
  ASSERT_EQ(MachineAttachDisk(*fromDisk, 8, disk), 0);
  ASSERT_EQ(MachineEventText(zqtest::RunToReady(*fromDisk, 5'000'000)).rfind("BASIC READY", 0), 0u);
  TypeAndWait(*fromDisk, start == Start::kRun || start == Start::kBrowser ? "LOAD\"PROG\",8\n" : "LOAD\"PROG\",8,1\n",
              c.editorWait);
  if (start != Start::kReady) TypeAndRunTo(*fromDisk, command, first);

  // From the menu: its key, or F1 and RETURN on the browser's first file.
  const zqtest::BuiltMenu menu =
      zqtest::BuildMenu(dir, c.options, (start == Start::kBrowser ? "F1;---;-\n" : "") + row, {{"prog.prg", prg}});
  auto fromMenu = c.model == Model::kC128 ? zqtest::BootMenuOn(c.model, menu.crt) : zqtest::BootMenu(menu.crt);
  ASSERT_EQ(MachineAttachDisk(*fromMenu, 8, disk), 0);
  if (start == Start::kBrowser) {
    ASSERT_EQ(MachineTypeKeys(*fromMenu, "F1"), 0);
    (void)zqtest::RunToNextWait(*fromMenu, 20'000'000);
    (void)zqtest::RunToNextWait(*fromMenu, 20'000'000);
    MachineSetBreakpoint(*fromMenu, zqtest::kGetin, false);
    ASSERT_EQ(MachineTypeKeys(*fromMenu, "RETURN"), 0);
  } else {
    MachineSetBreakpoint(*fromMenu, zqtest::kGetin, false);
    ASSERT_EQ(MachineTypeKeys(*fromMenu, "P"), 0);
  }
  RunTo(*fromMenu, first);

  // Every cell that differs is one the list allows.
  const auto a = Take(*fromDisk), b = Take(*fromMenu);
  std::string differ;
  for (const auto& [name, value] : a) {
    if (b.at(name) == value || name.rfind("screen", 0) == 0) continue;
    bool allowed = false;
    for (const Allowed& w : *c.allowed) {
      if (w.reg) {
        allowed |= name == w.reg;
      } else if (name[0] == '$') {
        const unsigned address = static_cast<unsigned>(std::stoul(name.substr(1), nullptr, 16));
        allowed |= address >= w.first && address <= w.last;
      }
    }
    if (allowed) continue;
    char text[96];
    std::snprintf(text, sizeof text, "%s: disk $%X, menu $%X\n", name.c_str(), value, b.at(name));
    differ += text;
  }
  EXPECT_EQ(differ, "");
  // The device and the end of the load are the LOAD's.
  const uint16_t device = c.model == Model::k264 ? 0xAE : 0xBA;
  EXPECT_EQ(MachineRam(*fromMenu, device), 8);
}

INSTANTIATE_TEST_SUITE_P(Computers, StartsLikeALoad,
                         testing::Values(Case{&kC64, Start::kRun}, Case{&kC64, Start::kSys}, Case{&kC64, Start::kReady},
                                         Case{&kC64, Start::kBrowser}, Case{&kC128, Start::kRun},
                                         Case{&kC128, Start::kSys}, Case{&kC128, Start::kReady},
                                         Case{&kC128, Start::kBrowser}, Case{&k264, Start::kRun}, Case{&k264, Start::kSys},
                                         Case{&k264, Start::kReady}, Case{&k264, Start::kBrowser}));

}  // namespace
}  // namespace zq::machine
