/*
 * Builds a menu with the builder, boots it on an emulated machine and checks what it shows and
 * starts. BuildMenu produces the images; BootMenu or BootMenuOn attaches the CRT and runs to the
 * first GETIN stop. That breakpoint stays set in the returned machine, and RunToNextWait depends
 * on it to notice that the menu is idle again. Screen checks compare the machine with a
 * ScreenModel filled in by the test. WrongLinksMenu and ExpectStartsRelinked share one table of
 * cases, so entry, hotkey and expectation go by the same index.
 */
#include "menu_fixture.h"

#include <algorithm>
#include <cstdio>

#include "core/byte_order.h"
#include "core/fprop.h"
#include "formats/crt.h"
#include "machine/c64/c64_rom.h"
#include "machine_fixtures.h"
#include "test_roms.h"

namespace zqtest {

using zq::machine::EventKind;
using zq::machine::Machine;
using zq::machine::MachineEvent;

namespace {
// A budget for each run in RunToMenu, not for the whole boot: its four runs may use up to 24
// million cycles together.
constexpr uint64_t kBootCycles = 6'000'000;
constexpr uint16_t kKeyCount = 0xC6;      // keys in the keyboard buffer
constexpr uint16_t kKeyCount128 = 0xD0;   // the same on the C128, then the function-key text to come
constexpr uint16_t kKeyCount264 = 0xEF;   // the same on the 264
constexpr uint16_t kKeyText264 = 0x055D;  // the 264's function-key text to come

// Waits at GETIN until the menu comes up, following the hand-overs that
// hold code.
void RunToMenu(Machine& m) {
  zq::machine::MachineSetBreakpoint(m, kGetin, true);
  MachineEvent event;
  for (int stops = 0; stops < 4; ++stops) {
    const EventKind kind = zq::machine::MachineRun(m, kBootCycles, event);
    if (kind == EventKind::kBreakpoint && event.address == kGetin) return;
    // A stop that holds code is a hand-over on the way to the menu, so the next round runs on from
    // it; any other event ends the wait as a failure.
    if (!zq::machine::MachineStopsInCode(m, event)) break;
  }
  // Not fatal: the caller still returns the machine, and the test goes on with the failure
  // recorded.
  ADD_FAILURE() << "the menu did not come up: " << zq::machine::MachineEventText(event);
}
}  // namespace

bool KeysWaiting(const Machine& m) {
  // A C128 in C64 mode falls through to the C64's count at the end.
  if (m.model == zq::machine::Model::kC128 && !zq::machine::MachineInC64Mode(m)) {
    return m.ram[kKeyCount128] != 0 || m.ram[kKeyCount128 + 1] != 0;
  }
  if (m.model == zq::machine::Model::k264) return m.ram[kKeyCount264] != 0 || m.ram[kKeyText264] != 0;
  return m.ram[kKeyCount] != 0;
}

BuiltMenu BuildMenu(const TempDir& dir, const std::vector<std::string>& options, const std::string& csv,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  for (const auto& [name, bytes] : files) WriteFile(dir.File(name), bytes);
  WriteText(dir.File("menu.csv"), "Name;Type;File;Start\n" + csv);
  std::vector<std::string> args = options;
  args.insert(args.end(), {"-m", "menu.csv"});
  BuiltMenu built;
  built.run = RunBuilder(args, dir.Path());
  EXPECT_EQ(built.run.exitCode, 0) << built.run.out << built.run.err;
  // After a failed build both images stay empty, which a test can check before it boots.
  if (built.run.exitCode == 0) {
    built.crt = ReadFile(dir.File("menu.crt"));
    built.bin = ReadFile(dir.File("menu.bin"));
  }
  return built;
}

std::vector<uint8_t> FirstPage(const std::vector<uint8_t>& bin) {
  // The bound keeps the signature and the size word at offset 63 inside the image, so an image
  // shorter than 67 bytes gives an empty result.
  for (size_t i = 0; i + 67 <= bin.size(); ++i) {
    if (bin[i] == 67 && bin[i + 1] == 1 && bin[i + 2] == 0xAA && bin[i + 3] == 0x55) {
      // A size that reaches beyond the image is cut to the bytes left.
      const size_t size = std::min<size_t>(zq::Le16(bin, i + 63), bin.size() - i);
      return std::vector<uint8_t>(bin.begin() + static_cast<std::ptrdiff_t>(i),
                                  bin.begin() + static_cast<std::ptrdiff_t>(i + size));
    }
  }
  return {};
}

std::unique_ptr<Machine> BootMenu(const std::vector<uint8_t>& crt, zq::machine::Slot264 slot, uint32_t ram) {
  // `slot` and `ram` have no effect on this path.
  if (zq::CrtSignatureSystem(crt) != zq::kSystem264) return BootMenuOn(zq::machine::Model::kC64, crt);
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine(zq::machine::Model::k264);
  EXPECT_EQ(zq::machine::MachineSetRamSize(*m, ram), 0);
  EXPECT_EQ(zq::machine::MachineAttach264Crt(*m, crt, slot), 0);
  RunToMenu(*m);
  return m;
}

std::unique_ptr<Machine> BootMenuOn(zq::machine::Model model, const std::vector<uint8_t>& crt,
                                    zq::machine::C128Cart board) {
  std::unique_ptr<Machine> m;
  m = zqtest::NewMachine(model);
  EXPECT_EQ(zq::machine::MachineAttachCrtAs(*m, crt, board), 0);
  RunToMenu(*m);
  return m;
}

std::vector<int> HighlightedSlots(const Machine& m) {
  const auto codes = zq::machine::ScreenCodes(m);
  std::vector<int> slots;
  // Rows 2 to 22, the left column before the right, so the result is in ascending order. Row 3 in
  // the right column gives 3 * 40 + 20 = 140.
  for (int row = 2; row < 23; ++row) {
    for (int column : {0, 20}) {
      int reversed = 0;
      for (int i = 0; i < 19; ++i) reversed += (codes[row * 40 + column + i] & 0x80) ? 1 : 0;
      if (reversed == 19) slots.push_back(row * 40 + column);
    }
  }
  return slots;
}

MachineEvent RunToNextWait(Machine& m, uint64_t cycles) {
  MachineEvent event;
  // One end for all runs: stops at GETIN on the way don't renew the budget.
  const uint64_t end = m.cpu.cycles + cycles;
  while (m.cpu.cycles < end) {
    const EventKind kind = zq::machine::MachineRun(m, end - m.cpu.cycles, event);
    if (kind != EventKind::kBreakpoint || event.address != kGetin) return event;
    // GETIN is also reached while typed keys are still on their way. The stop counts only with the
    // buffer empty, no key held and no typing left; otherwise the loop runs on.
    if (!KeysWaiting(m) && m.held.empty() && !zq::machine::MachineTyping(m)) return event;
  }
  return event;
}

ScreenModel::ScreenModel(uint8_t clearColour) {
  for (Cell& c : cells_) c.colour = clearColour;
}

void ScreenModel::Put(int row, int column, const std::string& text, uint8_t colour, bool reverse) {
  // Text beyond column 39 is cut off, not wrapped into the next row.
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < 40; ++i) {
    Cell& c = cells_[row * 40 + column + i];
    c.ch = text[i];
    c.colour = colour;
    c.reverse = reverse;
  }
}

void ScreenModel::Reverse(int row, int column, int count) {
  for (int i = 0; i < count; ++i) cells_[row * 40 + column + i].reverse = true;
}

void ScreenModel::ClearRows(int row, int count, uint8_t colour) {
  // Replaces the whole cell, so earlier reverse flags go too.
  for (int i = row * 40; i < (row + count) * 40; ++i) cells_[i] = Cell{' ', colour, false};
}

void PutNumberedEntries(ScreenModel& want, int first, const std::string& keys, uint8_t keyColour,
                        uint8_t nameColour) {
  for (int i = first; i < 36 && i - first < static_cast<int>(keys.size()); ++i) {
    // Slot 20 gives row 2 + 20 % 18 = 4 and column 20; its name "E20" then starts at column 22.
    const int row = 2 + i % 18, column = i < 18 ? 0 : 20;
    char name[16];
    std::snprintf(name, sizeof name, "E%02d", i);
    want.Put(row, column, std::string(1, keys[i - first]) + " ", keyColour);
    want.Put(row, column + 2, name, nameColour);
  }
}

void Expect264SystemAsAfterItsStart(const Machine& m) {
  EXPECT_TRUE(m.t264->ted.romOn);
  EXPECT_EQ(m.t264->io.romSelect, 0);
  EXPECT_EQ(m.ram[0xFB], 0);
  // The lengths of the eight strings, whose text follows directly at $055F + 8 = $0567. The first
  // is 7 long, "GRAPHIC", so the D checked below already belongs to the second.
  const uint8_t lengths[] = {7, 6, 10, 7, 6, 4, 5, 5};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.ram[0x055F + i], lengths[i]) << i;
  EXPECT_EQ(zqtest::RamAt(m, 0x0567, 8), (std::vector<uint8_t>{'G', 'R', 'A', 'P', 'H', 'I', 'C', 'D'}));
  EXPECT_EQ(m.ram[0x0547] & 0x80, 0);
  EXPECT_EQ(m.t264->ted.reg[0x13], 0xD0);
}

void ExpectScreen(const Machine& m, const ScreenModel& model, zq::machine::Charset charset) {
  EXPECT_EQ(zq::machine::ScreenLayout(m).charset, charset);
  const auto codes = zq::machine::ScreenCodes(m);
  const zq::machine::ScreenColours colours = zq::machine::ScreenColoursOf(m);
  // A colour as text: the C64's number as one hex digit, the 264's byte as two.
  const bool ted = m.model == zq::machine::Model::k264;
  // On the C64 only the low four bits are compared, for the wanted and the shown colour alike.
  const auto hex = [ted](uint8_t c) {
    const char* digits = "0123456789ABCDEF";
    return ted ? std::string{digits[c >> 4], digits[c & 0x0F]} : std::string(1, digits[c & 0x0F]);
  };
  for (int row = 0; row < 25; ++row) {
    // Collected by row so that a mismatch prints the whole row; on the 264 each cell takes two
    // characters in the colour strings.
    std::string wantText, gotText, wantColour, gotColour, wantReverse, gotReverse;
    for (int column = 0; column < 40; ++column) {
      const int i = row * 40 + column;
      const Cell& want = model.At(row, column);
      wantText += want.ch;
      gotText += zq::machine::ScreenCodeToAscii(codes[i], charset);
      wantColour += hex(want.colour);
      gotColour += hex(colours.cells[i]);
      wantReverse += want.reverse ? 'R' : '.';
      gotReverse += (codes[i] & 0x80) ? 'R' : '.';
    }
    EXPECT_EQ(gotText, wantText) << "text of row " << row;
    EXPECT_EQ(gotColour, wantColour) << "colours of row " << row;
    EXPECT_EQ(gotReverse, wantReverse) << "reverse cells of row " << row;
  }
}

namespace {
// Same order as `links` in WrongLinksMenu and the letters in kLinkKeys. Index 0 must stay the
// right one, as ExpectStartsRelinked treats it apart.
constexpr const char* kLinkCases[] = {"right", "saved elsewhere", "into a line", "past the end", "before the line"};
constexpr const char kLinkKeys[] = "ABCDE";
}  // namespace

void WrongLinksMenu(const std::vector<uint8_t>& right, uint16_t start, uint16_t other, std::string& csv,
                    std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  const uint16_t first = zq::Le16(right, 0), second = zq::Le16(right, 10);
  // With `start` $0801 and a first link of $080B, an `other` of $1C01 makes it $1C0B in the second
  // pair. The third points two bytes before the second line, the fourth $1D bytes past the end,
  // the fifth at `start` + 2.
  const uint16_t links[][2] = {
      {first, second},
      {static_cast<uint16_t>(first - start + other), static_cast<uint16_t>(second - start + other)},
      {static_cast<uint16_t>(first - 2), second},
      {first, static_cast<uint16_t>(start + right.size() + 0x1D)},
      {static_cast<uint16_t>(start + 2), second},
  };
  for (size_t i = 0; i < std::size(links); ++i) {
    // A fresh copy each time, so one case's links don't carry over to the next.
    std::vector<uint8_t> body = right;
    zq::PutLe16(body, 0, links[i][0]);
    zq::PutLe16(body, 10, links[i][1]);
    const std::string file = std::string("b") + kLinkKeys[i] + ".prg";
    // The first round appends "{A}right;PRG;bA.prg;RUN".
    csv += std::string("{") + kLinkKeys[i] + "}" + kLinkCases[i] + ";PRG;" + file + ";RUN\n";
    files.emplace_back(file, Prg(start, body));
  }
}

void ExpectStartsRelinked(const std::function<std::unique_ptr<zq::machine::Machine>()>& boot,
                          const std::vector<uint8_t>& right, uint16_t start, uint16_t relink,
                          const char* handOver) {
  using namespace zq::machine;
  for (size_t i = 0; i < std::size(kLinkCases); ++i) {
    SCOPED_TRACE(kLinkCases[i]);
    std::unique_ptr<Machine> m = boot();
    ASSERT_TRUE(m);
    // BootMenu leaves this breakpoint set; it would end the run below before the program starts.
    MachineSetBreakpoint(*m, kGetin, false);
    MachineSetBreakpoint(*m, relink, true);
    ASSERT_EQ(MachineTypeKeys(*m, std::string(1, kLinkKeys[i]).c_str()), 0);
    MachineEvent event;
    // Counts the stops at `relink`; the first other event ends the loop and must be the hand-over.
    int relinks = 0;
    while (MachineRun(*m, 6'000'000, event) == EventKind::kBreakpoint && event.address == relink) ++relinks;
    EXPECT_EQ(MachineEventText(event), handOver);
    // With right links the number of relinks is left open.
    if (i > 0) {
      EXPECT_EQ(relinks, 1);  // the links as the file has them reached the start
    }
    // Compared with the right bytes in every case, so wrong links must have been repaired in
    // memory by now.
    EXPECT_EQ(RamAt(*m, start, right.size()), right);
    // A program of 30 bytes at $0801 must leave $081F here.
    EXPECT_EQ(RamWord(*m, 0x2D), start + right.size());
  }
}

}  // namespace zqtest
