// The command-line runner, called in-process with its output captured.
#include "machine/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "disk_fixtures.h"
#include "machine/chips/keyboard.h"
#include "machine/rom_set.h"
#include "machine_fixtures.h"
#include "petscii_keys.h"
#include "support/test_support.h"
#include "test_roms.h"

namespace zq::machine {
namespace {

// What one in-process run of the runner leaves behind: its return code and everything it wrote to
// the two output streams, kept apart so a test can tell a report from an error.
struct RunnerOutput {
  int rc;
  std::string out, err;
};

// Takes the arguments by value because the program name goes in front of them and the runner gets
// pointers into these strings. The vector must not change once argv is filled, since an insertion
// could move the strings and leave the pointers dangling.
RunnerOutput RunRunner(std::vector<std::string> args) {
  args.insert(args.begin(), "zq-machine");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // As for a real main, argv ends in a null pointer that argc does not count, which is why the
  // call passes args.size() and not argv.size().
  argv.push_back(nullptr);
  // Googletest allows one capture per stream at a time, so both captures that start here must be
  // ended by their GetCaptured calls before the next run.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int rc = MachineRunnerMain(static_cast<int>(args.size()), argv.data());
  RunnerOutput r;
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  r.rc = rc;
  return r;
}

// Splits captured output into lines without their newlines. Blank lines are kept, so a line's
// index stays its screen row; the newline at the end adds no extra line: "A\n\nB\n" gives "A", ""
// and "B".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The address of the first `JMP *` in an 8K ROM at $8000.
uint16_t SelfJump(const std::vector<uint8_t>& rom) {
  // The bound keeps both operand bytes inside the ROM, and as an addition it also holds for an
  // empty ROM, where size() - 2 would wrap around.
  for (size_t i = 0; i + 2 < rom.size(); ++i) {
    // Offset i is seen by the CPU at $8000 + i. The bytes 4C 10 80 at offset $10, for example, are
    // a jump to $8010, their own address, so the function returns $8010.
    const uint16_t at = static_cast<uint16_t>(0x8000 + i);
    if (rom[i] == 0x4C && Le16(rom, i + 1) == at) return at;
  }
  // Zero means that no such jump was found; it cannot be mistaken for a hit, as addresses in an 8K
  // ROM start at $8000.
  return 0;
}

TEST(Runner, BootsTypesAndPrintsTheScreen) {
  zqtest::TempDir dir;
  const auto rom = zqtest::Program("boot_cbm80");
  const std::string crt = dir.File("test.crt");
  zqtest::WriteFile(crt, zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, rom}}));
  const RunnerOutput r = RunRunner({crt, "--keys", "A", "--cycles", "4000000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> want(25, "");
  want[1] = "ZQ TEST CARTRIDGE";
  want[3] = "  PRESS A KEY";
  want[5] = "KEY 0A";
  want.push_back("colours: border 10, background 6");
  want.push_back("cartridge: generic, mode 8K, bank 0");
  std::vector<std::string> got = Lines(r.out);
  ASSERT_EQ(got.size(), want.size() + 2);
  const std::string cycles = got.back();
  got.pop_back();
  // The program waits in its loop, or the limit came in the KERNAL's
  // interrupt handler.
  const std::string event = got.back();
  got.pop_back();
  EXPECT_EQ(got, want);
  char idle[64];
  std::snprintf(idle, sizeof idle, "event: cycle limit reached at $%04X", SelfJump(rom));
  EXPECT_TRUE(event == idle || event.rfind("event: cycle limit reached at $E", 0) == 0 ||
              event.rfind("event: cycle limit reached at $F", 0) == 0)
      << event;
  // The last instruction may run a few cycles past the limit.
  ASSERT_EQ(cycles.rfind("cycles: ", 0), 0u) << cycles;
  const long n = std::stol(cycles.substr(8));
  EXPECT_GE(n, 4000000);
  EXPECT_LT(n, 4000007);
}

// Without --follow a run ends when the cartridge hands over to BASIC, well before any cycle limit
// is named, and that counts as success with return code 0.
TEST(Runner, EndsAtAHandOver) {
  zqtest::TempDir dir;
  const std::string crt = dir.File("basic.crt");
  zqtest::WriteFile(crt, zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, zqtest::Program("basic_start")}}));
  const RunnerOutput r = RunRunner({crt});
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::vector<std::string> got = Lines(r.out);
  // 25 screen rows and four report lines make 29, which puts the colours at index 25, the
  // cartridge at 26, the event at 27 and the cycles at 28. The later tests use the same indices.
  ASSERT_EQ(got.size(), 29u);
  EXPECT_EQ(got[27], "event: BASIC run program at $A7AE");
}

// The 264: chosen by the CRT signature, or by --c16 for a raw image (a
// function ROM in the slot --slot names, or with --magicdesk MagicDesk 264;
// --ram sets the RAM); the colours as TED bytes, the slot on the cartridge
// line, the 264's keys and its reset hand-over for --follow.
TEST(Runner, The264FromItsCrtSignatureOrARawImage) {
  zqtest::TempDir dir;
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\n{H}Hello;PRG;hello.prg;RUN\n{C}Cart;8K;rom.prg;RESET\n");
  zqtest::WriteFile(dir.File("hello.prg"), zqtest::Prg(0x1001, {0x07, 0x10, 10, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                0, 0, 0}));
  zqtest::WriteFile(dir.File("rom.prg"), zqtest::Prg(0x8000, std::vector<uint8_t>(0x2000, 0xEA)));
  for (const auto& [option, name] : {std::pair{"--F-ROM", "from"}, {"-8", "md"}}) {
    const zqtest::RunResult b = zqtest::RunBuilder(
        {"--c16", option, "-m", "menu.csv", "-i", std::string(name) + ".bin", "-c", std::string(name) + ".crt"},
        dir.Path());
    ASSERT_EQ(b.exitCode, 0) << b.out << b.err;
  }
  const std::string title = "FU-ROM v1.16" + std::string(25, ' ') + "<1>";
  struct Case {
    std::vector<std::string> args;
    std::string row0, row2;
    std::string cartridge, event;  // the event line's start
  };
  const Case cases[] = {
      {{"from.crt"}, title, "H Hello", "cartridge: function ROM, slot function ROM, bank 0",
       "event: cycle limit reached at $"},
      {{"from.crt", "--keys", "H"}, "", "", "cartridge: function ROM, slot function ROM, bank 0",
       "event: BASIC run program at $8BDC"},
      {{"--c16", "from.bin", "--slot", "c1", "--keys", "RETURN"}, "", "",
       "cartridge: function ROM, slot cartridge 1, bank 0", "event: BASIC run program at $8BDC"},
      {{"--c16", "--magicdesk", "md.bin", "--ram", "16"}, "MD-264 v1.16" + std::string(25, ' ') + "<1>",
       "H Hello", "cartridge: MagicDesk 264, slot cartridge 1, bank 0", "event: cycle limit reached at $"},
      {{"md.crt", "--keys", "C"}, "", "", "cartridge: MagicDesk 264, slot cartridge 1, bank 0",
       "event: KERNAL reset at $FFF6"},
      {{"md.crt", "--keys", "C", "--follow"}, "MD-264 v1.16" + std::string(25, ' ') + "<1>", "H Hello",
       "cartridge: MagicDesk 264, slot cartridge 1, bank 0", "event: cycle limit reached at $"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a.find('.') != std::string::npos ? dir.File(a) : a);
    SCOPED_TRACE(args.back());
    const RunnerOutput r = RunRunner(args);
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::vector<std::string> got = Lines(r.out);
    ASSERT_EQ(got.size(), 29u);
    EXPECT_EQ(got[0], c.row0);
    EXPECT_EQ(got[2], c.row2);
    // The menu's page header colours ($EE, $F1), or IOINIT's after a start.
    EXPECT_EQ(got[25], "colours: border $6E, background $71");
    EXPECT_EQ(got[26], c.cartridge);
    EXPECT_EQ(got[27].rfind(c.event, 0), 0u) << got[27];
  }
}

// Screen codes of upper-case text: A-Z are 1-26, the blank 32.
std::vector<uint8_t> ScreenCodes(const std::string& text) {
  std::vector<uint8_t> codes;
  // Holds for capital letters and blanks only, so callers must pass nothing else: "D" becomes 4
  // and a blank $20.
  for (char c : text) codes.push_back(c == ' ' ? 0x20 : static_cast<uint8_t>(c - 'A' + 1));
  return codes;
}

// --disk and --diskN put D64 images in the drives: the test cartridge loads
// the file "LINE" of drives 8 and 9 onto the first two screen rows, and
// shows the error code of a LOAD that fails.
TEST(Runner, AttachesDisksToTheDrives) {
  // One directory holds the files the runner opens; the other two are handed to MakeDisk, one for
  // each image.
  zqtest::TempDir dir, eight, nine;
  const std::string crt = dir.File("drive.crt");
  zqtest::WriteFile(crt, zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, zqtest::Program("drive_boot")}}));
  zqtest::WriteFile(dir.File("eight.d64"),
                    zqtest::MakeDisk(eight, "eight", "08 2a", {{"line", zqtest::Prg(0x0400, ScreenCodes("DISK EIGHT"))}}));
  zqtest::WriteFile(dir.File("nine.d64"),
                    zqtest::MakeDisk(nine, "nine", "09 2a", {{"line", zqtest::Prg(0x0400, ScreenCodes("DISK NINE"))}}));
  struct Case {
    std::vector<std::string> disks;
    std::vector<std::string> rows;  // rows 0 to 4
  };
  // The row belongs to the drive and not to the image or the file's own address $0400: nine.d64 in
  // drive 8 shows on row 0, and eight.d64 in drive 9 on row 1. Rows 3 and 4 hold the errors of
  // drives 8 and 9, where 05 is the KERNAL's "device not present". The second case also shows that
  // --disk8 means the same as --disk.
  const std::vector<Case> cases = {
      {{"--disk", dir.File("eight.d64"), "--disk9", dir.File("nine.d64")}, {"DISK EIGHT", "DISK NINE", "", "", ""}},
      {{"--disk8", dir.File("nine.d64")}, {"DISK NINE", "", "", "", "E05"}},
      {{"--disk9", dir.File("eight.d64")}, {"", "DISK EIGHT", "", "E05", ""}},
      {{"--disk11", dir.File("eight.d64")}, {"", "", "", "E05", "E05"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {crt, "--cycles", "2000000"};
    args.insert(args.end(), c.disks.begin(), c.disks.end());
    const RunnerOutput r = RunRunner(args);
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::vector<std::string> got = Lines(r.out);
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 5), c.rows) << c.disks[0];
  }
}

// Every key of the key table, typed on a cartridge that reads GETIN and
// shows each code as two hex digits (RESTORE, an NMI, as FF).
TEST(Runner, TypesEveryKey) {
  zqtest::TempDir dir;
  const std::string crt = dir.File("keys.crt");
  zqtest::WriteFile(crt, zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, zqtest::Program("kernal_keys")}}));
  // The keys to type and the digits expected on the screen are built side by side in table order,
  // so the codes must show up in the order typed.
  std::string list, shown;
  std::vector<zqtest::TypedKey> codes = zqtest::kSingleKeys;
  for (const auto& k : zqtest::LetterKeys("LSHIFT")) codes.push_back(k);
  for (const KeyInfo& key : KeyTable()) {
    list += (list.empty() ? "" : ",") + std::string(key.name);
    // A key without an entry in the code lists keeps FF, which is how RESTORE gets its value.
    char hex[3] = "FF";
    for (const auto& k : codes) {
      if (k.keys == key.name) std::snprintf(hex, sizeof hex, "%02X", k.code);
    }
    const std::string name = key.name;
    // The modifiers give no code, nor do the C128's own keys on a C64.
    const bool c128Key = key.column >= kCiaKeyColumns;
    // Such keys stay in the typed list all the same: the run must accept them and show nothing for
    // them, or the digits after them would shift.
    if (name != "LSHIFT" && name != "RSHIFT" && name != "CBM" && name != "CTRL" && !c128Key) shown += hex;
  }
  // The whole table is typed in one run, so the limit has to leave time for every key and for the
  // program to print its code.
  const RunnerOutput r = RunRunner({crt, "--keys", list, "--cycles", "11000000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::vector<std::string> got = Lines(r.out);
  ASSERT_EQ(got.size(), 29u);
  // The digits run on without gaps, 20 keys to a row of 40 columns. With 140 digits, rows 0 to 2
  // would be full, row 3 would hold the last 20 and the rest be empty; the comparison with size()
  // keeps substr from throwing there.
  for (size_t row = 0; row < 25; ++row) {
    const std::string want = row * 40 < shown.size() ? shown.substr(row * 40, 40) : "";
    EXPECT_EQ(got[row], want) << row;
  }
  EXPECT_EQ(got[27].rfind("event: cycle limit reached at $", 0), 0u) << got[27];
}

// An EasyFlash menu boots in Ultimax and hands over through the KERNAL
// reset: --follow goes on to what that reset starts.
TEST(Runner, FollowsTheKernalReset) {
  zqtest::TempDir dir;
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\n{B}Border;BIN;b.prg;SYS $C000\n");
  // The entry's program is only 32 RTS instructions; no key is pressed in this test, so it is not
  // started.
  zqtest::WriteFile(dir.File("b.prg"), zqtest::Prg(0xC000, std::vector<uint8_t>(32, 0x60)));
  const zqtest::RunResult built = zqtest::RunBuilder({"--EF", "-m", "menu.csv"}, dir.Path());
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  const std::string crt = dir.File("menu.crt");
  // The same CRT runs twice. The first run has to stop at the reset, which proves that the menu
  // seen in the second comes from following it.
  const RunnerOutput stops = RunRunner({crt});
  ASSERT_EQ(stops.rc, 0) << stops.err;
  std::vector<std::string> got = Lines(stops.out);
  ASSERT_EQ(got.size(), 29u);
  EXPECT_EQ(got[27], "event: KERNAL reset at $FCE2");
  const RunnerOutput follows = RunRunner({crt, "--follow", "--cycles", "4000000"});
  ASSERT_EQ(follows.rc, 0) << follows.err;
  got = Lines(follows.out);
  ASSERT_EQ(got.size(), 29u);
  EXPECT_EQ(got[0].rfind("EasyFlash v1.16", 0), 0u) << got[0];  // the menu's first row
  EXPECT_EQ(got[2], "B Border");
  EXPECT_EQ(got[26], "cartridge: EasyFlash, mode 16K, bank 0");
  EXPECT_EQ(got[27].rfind("event: cycle limit reached at $", 0), 0u) << got[27];
}

// A C128 menu: the CRT file's signature makes the machine a C128, --cart
// names the board, --internal takes the raw U36 image, --follow goes
// through the switch to C64 mode, the C64's reset and RUN to a C64
// program's "10 SYS 2061" and its JMP * at 2061.
TEST(Runner, RunsTheC128) {
  zqtest::TempDir dir;
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\n{B}Basic 64;PRG;b.prg;RUN\n");
  // The link at $0801 points to $080B, where two zeros end the program. The machine code comes
  // right after them at $080D, which is 2061, and 4C 0D 08 jumps to itself there.
  zqtest::WriteFile(dir.File("b.prg"), zqtest::Prg(0x0801, {0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31,
                                                           0x00, 0x00, 0x00, 0x4C, 0x0D, 0x08}));
  // The same menu goes into a cartridge, as a CRT with a signature, and into a raw image for the
  // internal socket, which has none and needs --c128.
  zqtest::RunResult built = zqtest::RunBuilder({"-0", "-m", "menu.csv", "-c", "mb.crt"}, dir.Path());
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  built = zqtest::RunBuilder({"--U36", "-m", "menu.csv", "-i", "u36.bin"}, dir.Path());
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  // The title is compared as a prefix, so the empty title of the two cases that start the program
  // accepts any first row. In the last case the event names the address $080D in full, since the
  // program's loop is the only place it can stop.
  const struct {
    std::vector<std::string> args;
    const char* title;
    const char* cartridge;
    const char* event;
  } cases[] = {
      {{dir.File("mb.crt")}, "MegaBit v1.16", "cartridge: MegaBit-128, mode off, bank 0",
       "event: cycle limit reached at $"},
      {{dir.File("mb.crt"), "--cart", "megabit128r1"}, "MegaBit v1.16", "cartridge: MegaBit-128 rev 1, mode off, bank 0",
       "event: cycle limit reached at $"},
      {{"--c128", "--internal", dir.File("u36.bin")}, "U36 v1.16", "cartridge: F-ROM 128, mode off, bank 0",
       "event: cycle limit reached at $"},
      {{dir.File("mb.crt"), "--keys", "B"}, "", "cartridge: MegaBit-128, mode off, bank 0",
       "event: KERNAL C64 mode at $E24B"},
      {{dir.File("mb.crt"), "--keys", "B", "--follow"}, "", "cartridge: MegaBit-128, mode off, bank 0",
       "event: cycle limit reached at $080D"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--cycles", "5000000"});
    const RunnerOutput r = RunRunner(args);
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::vector<std::string> got = Lines(r.out);
    ASSERT_EQ(got.size(), 29u) << r.out;
    EXPECT_EQ(got[0].rfind(c.title, 0), 0u) << got[0];
    EXPECT_EQ(got[26], c.cartridge);
    EXPECT_EQ(got[27].rfind(c.event, 0), 0u) << got[27];
  }
}

// A menu RUNs its file browser from $0801 ("10 SYS 2061"): --follow goes
// on through the interpreter loop, so the browser's directory shows.
TEST(Runner, FollowsTheRunOfTheFileBrowser) {
  zqtest::TempDir dir;
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\nF1;---;-\n{B}Border;BIN;b.prg;SYS $C000\n");
  zqtest::WriteFile(dir.File("b.prg"), zqtest::Prg(0xC000, std::vector<uint8_t>(32, 0x60)));
  const zqtest::RunResult built = zqtest::RunBuilder({"-1", "-m", "menu.csv"}, dir.Path());
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  zqtest::TempDir diskDir;
  // 600 bytes need three disk blocks of 254 data bytes, and an empty D64 has 664 blocks free,
  // hence the "3" and the "661 BLOCKS FREE." expected below.
  const std::vector<zqtest::DiskFile> files = {{"game", zqtest::Prg(0x0801, std::vector<uint8_t>(600, 0))}};
  zqtest::WriteFile(dir.File("games.d64"), zqtest::MakeDisk(diskDir, "games", "zq 2a", files));
  const std::vector<std::string> args = {dir.File("menu.crt"), "--disk", dir.File("games.d64"), "--keys", "F1"};
  // Run first without --follow, to show that the browser is started through BASIC's RUN; the
  // second run differs in that option alone.
  const RunnerOutput stops = RunRunner(args);
  ASSERT_EQ(stops.rc, 0) << stops.err;
  std::vector<std::string> got = Lines(stops.out);
  ASSERT_EQ(got.size(), 29u);
  EXPECT_EQ(got[27], "event: BASIC run program at $A7AE");
  std::vector<std::string> following = args;
  following.push_back("--follow");
  const RunnerOutput follows = RunRunner(following);
  ASSERT_EQ(follows.rc, 0) << follows.err;
  got = Lines(follows.out);
  ASSERT_EQ(got.size(), 29u);
  EXPECT_EQ(got[0], "\"GAMES           \" ZQ 2A        DRIVE 8");
  EXPECT_EQ(got[2], "3    \"GAME\"             PRG");
  EXPECT_EQ(got[22], "661 BLOCKS FREE.");
  EXPECT_EQ(got[26], "cartridge: ZQ-1, mode off, bank 0");
  EXPECT_EQ(got[27].rfind("event: cycle limit reached at $", 0), 0u) << got[27];
}

// The example's menu on the C64's own ROMs: its key runs the BASIC
// program, whose lines show (examples/hello.prg: PRINT CHR$(147) and six
// lines), and the run goes on through the hand-overs to READY.
TEST(Runner, TheExampleRunsItsBasicProgramOnTheComputersOwnRoms) {
  ZQ_REAL_ROMS_ONLY();
  zqtest::TempDir dir;
  const std::string crt = dir.File("menu.crt");
  const zqtest::RunResult b = zqtest::RunBuilder(
      {"-m", "examples/menu.csv", "-i", dir.File("menu.bin"), "-c", crt}, ZQ_SOURCE_DIR);
  ASSERT_EQ(b.exitCode, 0) << b.err;
  const RunnerOutput r = RunRunner({"--roms", zqtest::TestRomFolder(), crt, "--keys", "H"});
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "HELLO FROM THE CARTRIDGE!");
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(lines[i], " " + std::to_string(i) + " TIMES 7 IS " + std::to_string(i * 7)) << i;
  }
  EXPECT_EQ(lines[6], "DONE.");
  EXPECT_EQ(lines[8], "READY.");
}

TEST(Runner, UsageAndSetupErrors) {
  zqtest::TempDir dir;
  const std::string crt = dir.File("ok.crt");
  zqtest::WriteFile(crt, zqtest::MakeCrt(0, 0, 1, 0, {{0, 0x8000, zqtest::Rom(0xEA)}}));
  // Wrong options are named, with the pointer to --help.
  auto usage = [](const std::string& what) {
    return "zq-machine: " + what + "\nTry 'zq-machine --help' for more information.\n";
  };
  // A ROM folder with an image no computer has: refused by name, and the
  // images the C64 needs are missing.
  const std::string roms = dir.File("roms");
  std::filesystem::create_directories(roms);
  zqtest::WriteFile(roms + "/kernal.bin", std::vector<uint8_t>(0x2000, 0x60));
  zqtest::WriteFile(roms + "/notes.txt", std::vector<uint8_t>(100, 'x'));
  const std::string shortRom = dir.File("short.bin");
  zqtest::WriteFile(shortRom, std::vector<uint8_t>(0x3000, 0));
  const std::string badDisk = dir.File("bad.d64");
  const std::string bigRom = dir.File("big.bin");  // more than a function ROM holds
  zqtest::WriteFile(bigRom, std::vector<uint8_t>(0x8001, 0xEA));
  const std::string rom264 = dir.File("rom.bin");
  zqtest::WriteFile(rom264, std::vector<uint8_t>(0x4000, 0xEA));
  zqtest::WriteFile(badDisk, std::vector<uint8_t>(174849, 0));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{crt, crt}, usage("give at most one file")},
      {{crt, "--roms", dir.File("none")}, "zq-machine: cannot read the ROM folder " + dir.File("none") + "\n"},
      {{crt, "--roms", roms},
       "zq-machine: unknown ROM image refused: " + roms + "/kernal.bin (SHA-256 " +
           zq::machine::RomSha256(std::vector<uint8_t>(0x2000, 0x60)) +
           ")\nzq-machine: the ROM folder " + roms +
           " lacks C64 KERNAL 901227-03, C64 BASIC 901226-01, C64 character ROM 901225-01\n"},
      {{crt, "--bogus"}, usage("unknown option '--bogus'")},
      {{crt, "--keys", "A,NOPE"}, "zq-machine: unknown key \"NOPE\"\n"},
      {{crt, "--keys", "LSHIFT+"}, "zq-machine: unknown key \"\"\n"},
      {{crt, "--keys", "A,,B"}, "zq-machine: unknown key \"\"\n"},
      {{crt, "--follow=1"}, usage("option '--follow' takes no value")},
      {{crt, "--cycles", "12x"}, "zq-machine: bad number \"12x\"\n"},
      {{crt, "--wait", "0"}, "zq-machine: bad number \"0\"\n"},
      {{dir.File("missing.crt")}, "zq-machine: cannot attach " + dir.File("missing.crt") + " (rc=-99)\n"},
      // Endless input is refused before it is read.
      {{"/dev/zero"}, "zq-machine: /dev/zero: larger than any cartridge (2101312 bytes at most)\n"},
      {{crt, "--disk", "/dev/zero"}, "zq-machine: /dev/zero: larger than any D64 disk image (175531 bytes at most)\n"},
      {{crt, "--disk"}, usage("option '--disk' needs a value")},
      {{crt, "--disk12", badDisk}, usage("unknown option '--disk12'")},
      {{crt, "--disk10", dir.File("none.d64")},
       "zq-machine: cannot attach disk " + dir.File("none.d64") + " to drive 10 (rc=-99)\n"},
      {{crt, "--disk", badDisk}, "zq-machine: cannot attach disk " + badDisk + " to drive 8 (rc=-30)\n"},
      {{crt, "--ram", "48"}, "zq-machine: bad RAM size \"48\" (16, 32 or 64)\n"},
      {{crt, "--slot", "c3"}, "zq-machine: bad slot \"c3\" (function, c1 or c2)\n"},
      {{"--c16", bigRom}, "zq-machine: cannot attach " + bigRom + " (rc=-21)\n"},
      {{"--c16", "--magicdesk", crt}, "zq-machine: cannot attach " + crt + " (rc=-23)\n"},
      {{rom264, "--c16", "--keys", "HELP,RESTORE"}, "zq-machine: unknown key \"RESTORE\"\n"},
      {{crt, "--keys", "HELP"}, "zq-machine: unknown key \"HELP\"\n"},
      {{crt, "--cart", "megabit"}, "zq-machine: unknown board \"megabit\"\n"},
      {{"--internal", shortRom}, "zq-machine: cannot put " + shortRom + " into the internal socket (rc=-21)\n"},
      {{"--internal", dir.File("none.bin")},
       "zq-machine: cannot put " + dir.File("none.bin") + " into the internal socket (rc=-99)\n"},
  };
  for (const Case& c : cases) {
    const RunnerOutput r = RunRunner(c.args);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // The help describes every option; the version line.
  const RunnerOutput help = RunRunner({"--help"});
  EXPECT_EQ(help.rc, 0);
  EXPECT_EQ(help.out.rfind("usage: zq-machine [OPTION]... [FILE.crt]\n", 0), 0u) << help.out;
  for (const char* option : {"--keys K1,K2,...", "--cycles N", "--wait N", "--disk D.d64", "--disk9 D.d64",
                             "--follow", "--c128", "--cart BOARD", "--internal ROM.bin", "--c16",
                             "--ram 16|32|64", "--slot function|c1|c2", "--magicdesk", "--roms DIR", "--help",
                             "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const RunnerOutput version = RunRunner({"-V"});
  EXPECT_EQ(version.rc, 0);
  EXPECT_EQ(version.out, "zq-machine 1.16\n");
}

}  // namespace
}  // namespace zq::machine
