// Menus built with the real zq-builder and booted on the machine: the files
// of a menu, the build, the boot to the menu's first wait for a key, and a
// model of the screen the menu must show.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "machine/264/264.h"
#include "machine/screen.h"
#include "support/test_support.h"

namespace zqtest {

// The KERNAL entry the menus read keys through: a run that stops here has
// the menu drawn and waiting.
inline constexpr uint16_t kGetin = 0xFFE4;

struct BuiltMenu {
  std::vector<uint8_t> crt;  // empty when the build failed
  std::vector<uint8_t> bin;
  RunResult run;
};

// Writes `files` and menu.csv (`csv`, after a heading row) into `dir` and
// runs zq-builder there with `options` and -m menu.csv.
BuiltMenu BuildMenu(const TempDir& dir, const std::vector<std::string>& options, const std::string& csv,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);

// The first page of the menu block as the image `bin` holds it: from the
// first page header (its size, version and signature) for the page's size;
// empty when there is none.
std::vector<uint8_t> FirstPage(const std::vector<uint8_t>& bin);

// A machine with the menu's CRT attached, run to its first GETIN (through
// the KERNAL reset hand-over of an Ultimax boot). The machine is the 264
// for a Plus/4 CRT file (its function ROM in `slot`; RAM of `ram` bytes),
// else the C64. Fails the test otherwise.
std::unique_ptr<zq::machine::Machine> BootMenu(const std::vector<uint8_t>& crt,
                                               zq::machine::Slot264 slot = zq::machine::Slot264::kFunction,
                                               uint32_t ram = 0x10000);
// The same on the computer `model`, with the C128 board `board`.
std::unique_ptr<zq::machine::Machine> BootMenuOn(zq::machine::Model model, const std::vector<uint8_t>& crt,
                                                 zq::machine::C128Cart board = zq::machine::C128Cart::kAuto);

// The screen offsets (row x 40 + column) of the slots whose 19 cells all
// show reversed: the highlighted entry's.
std::vector<int> HighlightedSlots(const zq::machine::Machine& m);

// Whether a key (on the C128 in its own mode and on the 264 also
// function-key text) waits in the KERNAL's keyboard buffer for GETIN.
bool KeysWaiting(const zq::machine::Machine& m);

// Runs on until the menu waits for a key again (the next GETIN with an
// empty keyboard buffer, on the C128 and no function-key text) or `cycles`
// have run; the event that stopped it.
zq::machine::MachineEvent RunToNextWait(zq::machine::Machine& m, uint64_t cycles);

// One cell as the menu must draw it.
struct Cell {
  char ch = ' ';        // as ScreenCodeToAscii shows it in the lower/upper set
  uint8_t colour = 0;   // the C64's colour number, the 264's TED colour byte
  bool reverse = false;
};

// The 40 x 25 screen a test expects, cleared to blanks in one colour.
class ScreenModel {
 public:
  explicit ScreenModel(uint8_t clearColour);
  // `text` from (row, column), each character in `colour`.
  void Put(int row, int column, const std::string& text, uint8_t colour, bool reverse = false);
  // Sets the reverse flag of `count` cells from (row, column).
  void Reverse(int row, int column, int count);
  // Fills rows with blanks in a colour.
  void ClearRows(int row, int count, uint8_t colour);
  const Cell& At(int row, int column) const { return cells_[row * 40 + column]; }

 private:
  std::array<Cell, 1000> cells_;
};

// The entries "E<first>" to "E35" of a page with help lines: slots `first`
// to 35 in two columns of 18 (rows 2-19), each hotkey the next of `keys`
// in `keyColour` and a blank, the name in `nameColour`.
void PutNumberedEntries(ScreenModel& want, int first, const std::string& keys, uint8_t keyColour,
                        uint8_t nameColour);

// What a start on the 264 leaves (the menus' and the browser's): the
// system ROMs with CURBNK 0, the function key strings RAMTAS set, SHIFT +
// C= free, the TED's character base as IOINIT sets it.
void Expect264SystemAsAfterItsStart(const zq::machine::Machine& m);

// Compares the machine's screen (the character set, text, reverse bit,
// colour RAM or the 264's attributes: hue and luminance) with the model,
// row by row.
void ExpectScreen(const zq::machine::Machine& m, const ScreenModel& model,
                  zq::machine::Charset charset = zq::machine::Charset::kLowerUpper);

// A two-line BASIC program at `start` (`right`, its links at offsets 0
// and 10) as five RUN entries on the hotkeys A to E of one menu
// description (`csv`, appended) and its files: its links right, and wrong
// in four ways (saved from `other`, one into the first line, one past the
// end, one before the line).
void WrongLinksMenu(const std::vector<uint8_t>& right, uint16_t start, uint16_t other, std::string& csv,
                    std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);
// Starts each of those entries on a menu from `boot` and expects the
// hand-over `handOver` with `right` at `start`, VARTAB behind it, and BASIC's
// relink at `relink` called once where the links were wrong.
void ExpectStartsRelinked(const std::function<std::unique_ptr<zq::machine::Machine>()>& boot,
                          const std::vector<uint8_t>& right, uint16_t start, uint16_t relink,
                          const char* handOver);

}  // namespace zqtest
