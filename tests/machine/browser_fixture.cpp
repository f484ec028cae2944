/*
 * Builds a menu with a browser in it, boots it on the emulated machine and drives the browser by
 * typed keys, while separate helpers work out what the screen should show. StartBrowser comes
 * first and yields the machine that PressKeys, RunUntilWaiting and PressToHandOver then advance,
 * all through RunOn, which tells a browser at rest from one still working through its keys. The
 * expected side never reads the machine: file lists become rows, and BrowserScreen lays these out
 * for ExpectBrowserScreen to compare.
 */
#include "browser_fixture.h"

#include <algorithm>
#include <cctype>

#include "machine/drives/drive.h"
#include "machine/c64/c64_rom.h"
#include "machine/screen.h"

namespace zqtest {

using zq::machine::EventKind;
using zq::machine::Machine;
using zq::machine::MachineEvent;

namespace {

constexpr uint64_t kStartCycles = 20'000'000;
constexpr uint64_t kKeyCycles = 20'000'000;

// A BASIC program for the menu's one entry (the menu needs a program).
std::vector<uint8_t> MenuProgram() {
  // The first two bytes link to $0813: $0801 plus 18 bytes for link, line number, PRINT token,
  // quoted text and closing zero. Changing the text's length means changing the link.
  std::vector<uint8_t> body = {0x13, 0x08, 0x0A, 0x00, 0x99, 0x22};  // 10 PRINT"
  for (char c : std::string("MENU ENTRY")) body.push_back(static_cast<uint8_t>(c));
  body.insert(body.end(), {0x22, 0x00, 0x00, 0x00});
  return Prg(0x0801, body);
}

// Runs until the browser waits (GETIN with nothing typed or held), or
// another event when `toHandOver`; follows the hand-overs that hold code
// when `follow`.
MachineEvent RunOn(Machine& m, uint64_t cycles, bool follow, bool toHandOver) {
  MachineEvent event;
  // The budget is one absolute deadline, so the many GETIN stops of one call share it instead of
  // each starting it afresh.
  const uint64_t end = m.cpu.cycles + cycles;
  while (m.cpu.cycles < end) {
    const uint64_t left = end - m.cpu.cycles;
    const EventKind kind = follow ? zq::machine::MachineRunFollowing(m, left, event)
                                  : zq::machine::MachineRun(m, left, event);
    // Anything but a stop at GETIN ends the run in both modes, so a fault reaches the caller as
    // the event.
    if (!Waiting(event)) return event;
    // A GETIN stop alone does not mean the browser is idle: it may be about to fetch the next
    // typed key. Only with the key buffer empty, no key held and no typing pending has it dealt
    // with them all.
    if (!toHandOver && !KeysWaiting(m) && m.held.empty() && !zq::machine::MachineTyping(m)) return event;
    (void)kind;
  }
  // Reached when the cycles run out; with `toHandOver` the event is then the last GETIN stop,
  // which tells the caller that no hand-over came.
  return event;
}

}  // namespace

const std::vector<BrowserForm>& BrowserForms() {
  // Order matters: browser_test.cpp takes entry 0 as the form with the extra keys and entry 1 as
  // one without. The list is a local static, so it is ready even when a test suite is instantiated
  // during static initialisation.
  static const std::vector<BrowserForm> forms = {
      {"large", {"-1"}, "F1;---;-", false, true, "ZQ-1"},
      {"C64", {"-8"}, "F1;---;-", false, false, "MagicDesk"},
      {"C64 on Hucky-64K", {"-7"}, "F1;---;-", false, false, "Hucky-64K"},
      {"C64 on EasyFlash", {"-9"}, "F1;---;-", false, false, "EasyFlash"},
      {"cartridge A on ZQ-1", {"-1"}, "F1;FB1;-", true, false, "ZQ-1"},
      {"cartridge B on ZQ-2", {"-2"}, "F1;FB1;-", true, false, "ZQ-2"},
      {"cartridge B on ZQ-1.5", {"-5"}, "F1;FB1;-", true, false, "ZQ-1.5"},
  };
  return forms;
}

const std::vector<BrowserForm>& C128BrowserForms() {
  using zq::machine::Model;
  static const std::vector<BrowserForm> forms = {
      {"MegaBit128", {"-0"}, "F1;---;-", false, false, "MegaBit-128", Model::kC128},
      {"FRom128", {"--U36"}, "F1;---;-", false, false, "F-ROM 128", Model::kC128},
      {"Zq2_128", {"--c128", "-2"}, "F1;---;-", false, false, "ZQ-2 128", Model::kC128},
      {"MagicDesk128", {"--c128", "-8"}, "F1;---;-", false, false, "MagicDesk 128", Model::kC128},
  };
  return forms;
}

const std::vector<BrowserForm>& Browser264Forms() {
  static const std::vector<BrowserForm> forms = {
      {"264 on F-ROM 264", {"--c16", "--F-ROM"}, "F1;---;-", false, false, "function ROM", zq::machine::Model::k264},
      {"264 on MagicDesk 264", {"--c16", "-8"}, "F1;---;-", false, false, "MagicDesk 264", zq::machine::Model::k264},
  };
  return forms;
}

const std::vector<BrowserForm>& AllBrowserForms() {
  // Calling the three functions here builds their lists first, whatever the order of static
  // initialisation elsewhere.
  static const std::vector<BrowserForm> forms = [] {
    std::vector<BrowserForm> all = BrowserForms();
    all.insert(all.end(), C128BrowserForms().begin(), C128BrowserForms().end());
    all.insert(all.end(), Browser264Forms().begin(), Browser264Forms().end());
    return all;
  }();
  return forms;
}

std::string FormName(const testing::TestParamInfo<BrowserForm>& info) {
  std::string name;
  // GoogleTest takes only letters, digits and underscores in parameter names, and they must be
  // unique: "cartridge B on ZQ-1.5" becomes "cartridge_B_on_ZQ_1_5". Names that differ only in
  // punctuation would collide.
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

const BrowserRoom& RoomOf(zq::machine::Model model) {
  using zq::machine::Model;
  // The C64: $0800-$CFFF, the code to $11FF and the list of 255 files and
  // the scratch line at $1300-$32FF; the C128: $1C00-$BFFF, the code to
  // $24FF, the list at $2600-$45FF; the 264: $1000 to its copy in the ten
  // pages below MEMTOP $FD00, the code to $19FF, the list at $1B00-$3AFF.
  static const BrowserRoom rooms[] = {
      {Model::kC64, 0x0801, 0x0800, 0xD000, 0x1200, 0x3300, "LOADS OUTSIDE $0800-$CFFF", "BASIC READY at $A474", 0xA2},
      {Model::kC128, 0x1C01, 0x1C00, 0xC000, 0x2500, 0x4600, "LOADS OUTSIDE $1C00-$BFFF", "BASIC READY at $4D37", 0xA2},
      {Model::k264, 0x1001, 0x1000, 0xF300, 0x1A00, 0x3B00, "LOADS OUTSIDE THE FREE RAM", "BASIC READY at $867E", 0xA5},
  };
  for (const BrowserRoom& room : rooms) {
    if (room.model == model) return room;
  }
  // A model without a row gets the C64's values.
  return rooms[0];
}

bool Waiting(const MachineEvent& event) { return event.kind == EventKind::kBreakpoint && event.address == kGetin; }

// Returns null only when the menu could not be built, so callers must check the pointer. Later
// failures are recorded as non-fatal and the machine is still returned. `ram` has no effect on a
// C128 form.
std::unique_ptr<Machine> StartBrowser(const TempDir& dir, const BrowserForm& form,
                                      const std::vector<std::pair<int, std::vector<uint8_t>>>& disks, uint32_t ram) {
  // The entry is one the menu can start: a BASIC 3.5 program on the 264.
  const bool on264 = form.model == zq::machine::Model::k264;
  const std::string csv = std::string(form.browserRow) + (on264 ? "\nEntry;BAS3;entry.prg;RUN\n" : "\nEntry;PRG;entry.prg;RUN\n");
  const BuiltMenu menu = BuildMenu(dir, form.options, csv, {{"entry.prg", MenuProgram()}});
  if (menu.crt.empty()) return nullptr;
  auto m = form.model == zq::machine::Model::kC128 ? BootMenuOn(form.model, menu.crt)
                                                   : BootMenu(menu.crt, zq::machine::Slot264::kFunction, ram);
  // The disks go in before F1 is typed, because the browser reads the directory as it starts.
  for (const auto& [device, image] : disks) EXPECT_EQ(zq::machine::MachineAttachDisk(*m, device, image), 0);
  EXPECT_EQ(zq::machine::MachineTypeKeys(*m, "F1"), 0);
  const MachineEvent event = RunOn(*m, kStartCycles, true, false);
  EXPECT_TRUE(Waiting(event)) << "the browser did not come up: " << zq::machine::MachineEventText(event);
  // The browser's wait, not the menu's: the screen shows the key line.
  EXPECT_EQ(ScreenRow(*m, 24), kKeysLine);
  return m;
}

MachineEvent PressKeys(Machine& m, const std::string& keys) {
  EXPECT_EQ(zq::machine::MachineTypeKeys(m, keys), 0) << keys;
  // Hand-overs are followed, so the run does not end at one on the way to the next wait.
  const MachineEvent event = RunOn(m, kKeyCycles, true, false);
  EXPECT_TRUE(Waiting(event)) << keys << ": " << zq::machine::MachineEventText(event);
  return event;
}

MachineEvent RunUntilWaiting(Machine& m) {
  const MachineEvent event = RunOn(m, kKeyCycles, true, false);
  EXPECT_TRUE(Waiting(event)) << zq::machine::MachineEventText(event);
  return event;
}

MachineEvent PressToHandOver(Machine& m, const std::string& keys) {
  EXPECT_EQ(zq::machine::MachineTypeKeys(m, keys), 0) << keys;
  // Without following, the run stops at the hand-over itself, so tests can inspect RAM and
  // cartridge state before the loaded file runs. The event is not checked here; callers compare
  // its text.
  return RunOn(m, kKeyCycles, false, true);
}

std::vector<uint8_t> BasicBody(size_t size, uint16_t start) {
  std::vector<uint8_t> body;
  // Whole lines are added until the size is reached, so the result can exceed it: BasicBody(300)
  // gives 315 bytes. Callers should use the size of the returned vector.
  for (uint16_t number = 10; body.size() + 2 < size; number += 10) {
    const std::string text = "\x8F THIS IS LINE " + std::to_string(number);  // REM
    const uint16_t next = static_cast<uint16_t>(start + body.size() + 4 + text.size() + 1);
    body.insert(body.end(), {static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8),
                             static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)});
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
  }
  // A zero link ends the program.
  body.insert(body.end(), {0, 0});
  return body;
}

std::vector<DiskFile> NumberedFiles(int count, uint16_t loadAddress) {
  std::vector<DiskFile> files;
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "file%02d", i);
    // Each file has its own length, so the loaded range shows which one was taken: file23 has 690
    // bytes and at $C000 ends at $C2B1.
    files.push_back({name, Prg(loadAddress, Filled(static_cast<size_t>(i) * 30, 0xEA))});
  }
  return files;
}

std::vector<uint8_t> CodeBody(size_t size) {
  std::vector<uint8_t> body(size);
  // The i >> 8 term makes pages differ, since i * 7 alone repeats every 256 bytes: byte 0 is 1,
  // byte 256 is 2. Data landing a page off therefore fails a comparison.
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<uint8_t>(i * 7 + (i >> 8) + 1);
  return body;
}

std::vector<uint8_t> TestDisk::Image(const TempDir& dir) const { return MakeDisk(dir, "test disk", "zq 2a", files); }

std::vector<std::string> FileRows(const std::vector<DiskFile>& files) {
  std::vector<std::string> rows;
  for (const DiskFile& f : files) rows.push_back(FileRow(f));
  return rows;
}

std::vector<std::string> TestDisk::Rows() const { return FileRows(files); }

// The name and ID must stay the same as in Image, as the header is not read back from the disk.
std::string TestDisk::Header(int device) const { return HeaderRow("test disk", "zq 2a", device); }
std::string TestDisk::Free() const { return FreeRow(BlocksFree(files)); }

std::string FileRow(const DiskFile& file) {
  const std::string blocks = std::to_string(BlocksOf(file.bytes.size()));
  std::vector<uint8_t> name = Petscii(file.name);
  for (uint8_t& c : name) c = c < 0x20 ? '?' : c;
  // The opening quote lands in column 5 for counts of up to four digits: "2" gets one blank and
  // three more.
  std::string row = blocks + " " + std::string(blocks.size() < 4 ? 4 - blocks.size() : 0, ' ') + "\"";
  row.append(name.begin(), name.end());
  // The padding follows the closing quote, unlike in the header row. Names must not exceed sixteen
  // characters, as the subtraction is unsigned.
  row += "\"" + std::string(16 - name.size(), ' ');
  row += file.open ? "*" : " ";
  row += file.type;
  if (file.locked) row += "<";
  return row;
}

std::string HeaderRow(const std::string& diskName, const std::string& idAndType, int device) {
  std::vector<uint8_t> name = Petscii(diskName), tail = Petscii(idAndType);
  std::string row = "\"" + std::string(name.begin(), name.end()) + std::string(16 - name.size(), ' ') + "\" ";
  row.append(tail.begin(), tail.end());
  // Pads or cuts to 32 columns, so a two-digit drive such as "DRIVE 10" exactly fills the
  // 40-column row.
  row.resize(32, ' ');
  return row + "DRIVE " + std::to_string(device);
}

std::string FreeRow(int blocksFree) { return std::to_string(blocksFree) + " BLOCKS FREE."; }

int BlocksFree(const std::vector<DiskFile>& files) {
  int free = 664;
  // For the test disk the files take 2 + 5 + 1 + 1 + 1 blocks, which leaves 654.
  for (const DiskFile& f : files) free -= BlocksOf(f.bytes.size());
  return free;
}

ScreenModel BrowserScreen(const std::string& header, const std::vector<std::string>& files, int highlight,
                          const std::string& free, const std::string& message, const BrowserColours& c) {
  ScreenModel model(c.file);
  model.ClearRows(0, 1, c.head);
  model.Put(0, 0, header, c.head);
  model.Reverse(0, 0, 40);
  // `files` holds just the rows of the screen shown, and `highlight` counts within them: file23 of
  // forty is row 2 of the second screen. They start at screen row 2, so more than twenty would run
  // into the blocks-free row at 22.
  for (size_t i = 0; i < files.size(); ++i) {
    model.Put(2 + static_cast<int>(i), 0, files[i], c.file);
    if (static_cast<int>(i) == highlight) model.Reverse(2 + static_cast<int>(i), 0, 40);
  }
  model.ClearRows(22, 1, c.free);
  model.Put(22, 0, free, c.free);
  model.ClearRows(23, 1, c.message);
  model.Put(23, 0, message, c.message);
  model.ClearRows(24, 1, c.keys);
  model.Put(24, 0, kKeysLine, c.keys);
  return model;
}

// `c` must be the palette the model was built with, or border and background are checked against
// another browser's.
void ExpectBrowserScreen(const Machine& m, const ScreenModel& model, const BrowserColours& c) {
  ExpectScreen(m, model, zq::machine::Charset::kUpperGraphics);
  const zq::machine::ScreenColours colours = zq::machine::ScreenColoursOf(m);
  EXPECT_EQ(colours.border, c.border);
  EXPECT_EQ(colours.background, c.back);
}

std::string ScreenRow(const Machine& m, int row) {
  const auto codes = zq::machine::ScreenCodes(m);
  std::string text;
  for (int column = 0; column < 40; ++column) {
    text += zq::machine::ScreenCodeToAscii(codes[row * 40 + column], zq::machine::Charset::kUpperGraphics);
  }
  // On a blank row the search gives npos, and adding 1 wraps to 0, so the whole text is erased and
  // the result is empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace zqtest
