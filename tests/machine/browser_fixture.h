// The C64 file browsers on the machine: a menu built with zq-builder whose
// F1 starts the browser, disks in the drives, keys typed until the browser
// waits again or hands over, and the screen the browser must show, worked
// out from the drive's listing rules (c64-hardware.md §10.2) and the
// browser's layout (the directory lines as BASIC lists them).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "disk_fixtures.h"
#include "machine/machine.h"
#include "menu_fixture.h"
#include "support/test_support.h"

namespace zqtest {

// How a browser is built into a menu and started.
struct BrowserForm {
  const char* name;
  std::vector<std::string> options;  // zq-builder's cartridge option
  const char* browserRow;            // the menu row that offers it on F1
  bool cartridge;                    // the cartridge form, run from the cartridge's RAM
  bool extras;                       // the large browser's further keys
  const char* cartModel;             // the machine's cartridge model
  zq::machine::Model model = zq::machine::Model::kC64;  // the computer
};

inline void PrintTo(const BrowserForm& form, std::ostream* os) { *os << form.name; }

// The large browser (ZQ-1), the C64 browser (Magic Desk, Hucky-64K,
// EasyFlash), cartridge form A on ZQ-1 and form B on ZQ-2 and ZQ-1.5 (the
// variant "FB1").
const std::vector<BrowserForm>& BrowserForms();
// The C128 browser on MegaBit-128, F-ROM 128, ZQ-2 128 and MagicDesk 128.
const std::vector<BrowserForm>& C128BrowserForms();
// The 264 browser on F-ROM 264 and MagicDesk 264.
const std::vector<BrowserForm>& Browser264Forms();
// All of them: the C64's, the C128's and the 264's.
const std::vector<BrowserForm>& AllBrowserForms();
// A form's name as a test's parameter name.
std::string FormName(const testing::TestParamInfo<BrowserForm>& info);

// What a browser's computer gives the files it loads (the 264 with 64K).
struct BrowserRoom {
  zq::machine::Model model;
  uint16_t basicStart;     // a file loaded there is a BASIC program
  uint16_t lowest, limit;  // a file must lie in [lowest, limit)
  uint16_t codeEnd;        // the end of the browser's code (a BASIC-start form's), from basicStart up
  uint16_t ownEnd;         // the end of its list, behind the code
  const char* outside;     // the message for a file that does not fit
  const char* ready;       // the event of BASIC's READY
  uint16_t jiffy;          // the low byte of the jiffy clock
};
const BrowserRoom& RoomOf(zq::machine::Model model);

// The browser's colours.
inline constexpr uint8_t kHeadColour = 1, kFileColour = 15, kFreeColour = 13, kMessageColour = 7, kKeysColour = 3;
inline constexpr uint8_t kBorderColour = 11, kBackColour = 0;
struct BrowserColours {
  uint8_t head, file, free, message, keys, border, back;
};
inline constexpr BrowserColours kC64BrowserColours = {kHeadColour, kFileColour,   kFreeColour, kMessageColour,
                                                      kKeysColour, kBorderColour, kBackColour};
// The 264 browser's: TED colour bytes (264_browser.inc).
inline constexpr BrowserColours k264BrowserColours = {0x71, 0x51, 0x5F, 0x67, 0x53, 0x21, 0x00};
inline constexpr const char* kKeysLine = "RETURN LOAD F1 DIR F3 DRIVE F5/F7 PAGE";
inline constexpr int kRowsPerScreen = 20;

// A menu of the form with one program entry, booted with `disks` (device,
// image) in the drives, F1 typed and the run followed until the browser
// waits for a key. Fails the test when it does not get there.
// A 264 form's machine has `ram` bytes of RAM.
std::unique_ptr<zq::machine::Machine> StartBrowser(const TempDir& dir, const BrowserForm& form,
                                                   const std::vector<std::pair<int, std::vector<uint8_t>>>& disks,
                                                   uint32_t ram = 0x10000);

// Types `keys` (a key list) and runs until the browser waits for a key
// again with nothing typed or held; the event that ended the run (a
// breakpoint at GETIN when it waits).
zq::machine::MachineEvent PressKeys(zq::machine::Machine& m, const std::string& keys);
// Types `keys` and runs, without following hand-overs, until an event
// other than the browser's waits: the hand-over (or fault) that ends it.
zq::machine::MachineEvent PressToHandOver(zq::machine::Machine& m, const std::string& keys);
// Runs until the browser waits for a key with nothing typed or held: the
// event that ended the run.
zq::machine::MachineEvent RunUntilWaiting(zq::machine::Machine& m);
// True when the run stopped where the browser waits for a key.
bool Waiting(const zq::machine::MachineEvent& event);

// A BASIC program of REM lines for `start`, about `size` bytes, with its
// links right (so that the relink leaves it as it is).
std::vector<uint8_t> BasicBody(size_t size, uint16_t start = 0x0801);
// `count` PRG files "file01", "file02", ... loading at `loadAddress`, file i
// with 30 * i bytes.
std::vector<DiskFile> NumberedFiles(int count, uint16_t loadAddress);
// Bytes that differ from one to the next.
std::vector<uint8_t> CodeBody(size_t size);

// The disk most tests use: a BASIC program, machine code at $C000, a SEQ
// file with a name of sixteen characters, a locked USR file, a PRG file
// not closed.
struct TestDisk {
  std::vector<uint8_t> basic = BasicBody(300);
  std::vector<uint8_t> code = CodeBody(0x400);
  std::vector<DiskFile> files = {
      {"hello", Prg(0x0801, basic)},
      {"machine", Prg(0xC000, code)},
      {"abcdefghijklmnop", Filled(200, 0x41), "SEQ"},
      {"kept", Filled(100, 0x42), "USR", true},
      {"unclosed", Prg(0xC000, Filled(50, 0x60)), "PRG", false, true},
  };
  // The image cc1541 makes of it in `dir` (named "test disk", ID "zq 2a").
  std::vector<uint8_t> Image(const TempDir& dir) const;
  // The rows of its files (FileRow), the header and the blocks-free row.
  std::vector<std::string> Rows() const;
  std::string Header(int device = 8) const;
  std::string Free() const;
};

// The row of a file as the browser shows it: its block count, a blank, and
// the listing text: blanks to four columns, the name in quotes (a code
// below $20 in it shown as "?"), blanks to sixteen, "*" for a file not
// closed (else a blank), the type, "<" for a locked one.
std::string FileRow(const DiskFile& file);
// The rows of the files, one FileRow each.
std::vector<std::string> FileRows(const std::vector<DiskFile>& files);
// The header row: the disk name in quotes padded to sixteen, a blank, the
// ID and DOS type as cc1541 writes `id`, and "DRIVE n" from column 32.
std::string HeaderRow(const std::string& diskName, const std::string& idAndType, int device);
// The blocks-free row.
std::string FreeRow(int blocksFree);
// The free blocks of a fresh disk holding `files`: 664 less theirs.
int BlocksFree(const std::vector<DiskFile>& files);

// The browser's screen: header, the rows of the files shown (the one at
// `highlight` reversed; -1 for none), the blocks-free row and the message.
ScreenModel BrowserScreen(const std::string& header, const std::vector<std::string>& files, int highlight,
                          const std::string& free, const std::string& message = "",
                          const BrowserColours& colours = kC64BrowserColours);
// Compares the machine's screen with it (upper-case/graphics set) and the
// border and background colours.
void ExpectBrowserScreen(const zq::machine::Machine& m, const ScreenModel& model,
                         const BrowserColours& colours = kC64BrowserColours);

// The screen's rows as text (upper-case/graphics set), trailing blanks cut.
std::string ScreenRow(const zq::machine::Machine& m, int row);

}  // namespace zqtest
