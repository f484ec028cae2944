// zq-preview end to end: the real executable on CRT files in a temporary
// directory — the pages of the tests' two-page menu as text, ANSI and PNG
// files, one page, the errors — and the page count read from images the
// builder writes.
#include "preview/preview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "preview/charset.h"
#include "preview/menu_run.h"
#include "preview_fixtures.h"
#include "machine/test_roms.h"

namespace zq::preview {
namespace {

using zqtest::RunResult;
using zqtest::TempDir;

std::vector<uint8_t> MenuCrt() { return zqtest::Crt8K(zqtest::PreviewProgram("menu_pages")); }

// The 25 text lines of the test menu's pages.
std::vector<std::string> PageLines(int page) {
  std::vector<std::string> lines(25);
  lines[0] = "Test Menu                       Page " + std::to_string(page) + "/2";
  if (page == 1) {
    lines[1] = "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500";
    lines[2] = "  Alpha \u253C \u2713";
    lines[3] = "  Beta";
    lines[24] = "F7 next page";
  } else {
    lines[2] = "  Gamma \u00A3 \U0001FB96";
    lines[24] = "F5 previous page";
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The machine showing page `page` of the test menu, booted and turned as
// the preview does it (with the watch the machine refers to).
struct Shown {
  std::unique_ptr<KeyWatch> watch = std::make_unique<KeyWatch>();
  std::unique_ptr<machine::Machine> m;
};
Shown ShowingPage(int page) {
  Shown shown;
  shown.m = zqtest::NewMachine();
  EXPECT_EQ(machine::MachineAttachCrt(*shown.m, MenuCrt()), 0);
  KeyWatchInstall(*shown.m, *shown.watch);
  std::string why;
  EXPECT_EQ(RunUntilWaiting(*shown.m, *shown.watch, kBootCycles, why), 0) << why;
  for (int p = 2; p <= page; ++p) {
    EXPECT_EQ(TypeKey(*shown.m, kPetsciiF7), 0);
    EXPECT_EQ(RunUntilWaiting(*shown.m, *shown.watch, kPageCycles, why), 0) << why;
  }
  return shown;
}

TEST(PreviewTool, WritesEveryPageAsText) {
  TempDir dir;
  zqtest::WriteFile(dir.File("menu.crt"), MenuCrt());
  const RunResult r = zqtest::RunPreview({"menu.crt", "--text"}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "== page 1 of 2 ==\n" + Joined(PageLines(1)) + "== page 2 of 2 ==\n" + Joined(PageLines(2)));
  // Standard output is not a terminal here: text is the default.
  const RunResult plain = zqtest::RunPreview({"menu.crt"}, dir.Path());
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.out, r.out);
}

TEST(PreviewTool, OnePage) {
  TempDir dir;
  zqtest::WriteFile(dir.File("menu.crt"), MenuCrt());
  const RunResult r = zqtest::RunPreview({"menu.crt", "--page", "2", "--text"}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, Joined(PageLines(2)));
  const RunResult missing = zqtest::RunPreview({"menu.crt", "--page=3"}, dir.Path());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "zq-preview: menu.crt: the menu has 2 pages, no page 3\n");
}

TEST(PreviewTool, AnsiLinesColourThePage) {
  TempDir dir;
  zqtest::WriteFile(dir.File("menu.crt"), MenuCrt());
  const RunResult r = zqtest::RunPreview({"menu.crt", "--page", "1", "--ansi"}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string grey = "\x1b[38;2;108;108;108m", lightBlue = "\x1b[38;2;108;94;181m";
  const std::string onBlack = "\x1b[48;2;0;0;0m";
  std::string line1 = grey + onBlack;
  for (int i = 0; i < 9; ++i) line1 += "\u2500";
  line1 += lightBlue + std::string(31, ' ') + "\x1b[0m\n";
  EXPECT_NE(r.out.find("\x1b[0m\n" + line1), std::string::npos) << r.out;
  size_t lines = 0;
  for (char c : r.out) lines += c == '\n';
  EXPECT_EQ(lines, 25u);
}

TEST(PreviewTool, OnePngFilePerPageAsTheScreenShowsIt) {
  TempDir dir;
  zqtest::WriteFile(dir.File("menu.crt"), MenuCrt());
  const RunResult r = zqtest::RunPreview({"menu.crt", "--png", "shots/menu"}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");  // --png alone writes no text
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    zqtest::Picture png;
    ASSERT_TRUE(zqtest::DecodePng(zqtest::ReadFile(dir.File("shots/menu/page-" + std::to_string(page) + ".png")), png));
    EXPECT_EQ(zqtest::FirstDifference(png, zqtest::ExpectedPicture(*ShowingPage(page).m, zqtest::PreviewChargen(machine::Model::kC64))), "");
  }
  EXPECT_FALSE(zqtest::FileExists(dir.File("shots/menu/page-3.png")));
}

// A menu the builder writes: the loader's own pages, turned with its F7.
TEST(PreviewTool, TheBuildersMenuPagesAsText) {
  TempDir dir;
  std::string csv = "Name;Type;File;Start\n";
  for (int i = 0; i < 44; ++i) csv += "E" + std::to_string(10 + i) + ";BIN;c.prg;SYS $C000\n";
  zqtest::WriteText(dir.File("menu.csv"), csv);
  zqtest::WriteFile(dir.File("c.prg"), zqtest::Prg(0xC000, zqtest::Filled(16, 0x60)));
  const RunResult built = zqtest::RunBuilder({"-m", "menu.csv"}, dir.Path());
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  const RunResult r = zqtest::RunPreview({"menu.crt", "--text"}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // 42 entries a page without help lines: 21 rows of two columns, then 2.
  // Lines as the text output gives them: trailing blanks cut.
  auto line = [](const std::string& left, const std::string& right) {
    std::string text = left;
    if (!right.empty()) text.resize(20, ' ');
    return text + right + "\n";
  };
  const std::string title = "ZQ-1 v1.16" + std::string(26, ' ') + "<12>\n";
  const std::string keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789=-+*/.";
  std::string want = "== page 1 of 2 ==\n" + title + "\n";
  for (int row = 0; row < 21; ++row) {
    want += line(std::string(1, keys[row]) + " E" + std::to_string(10 + row),
                 std::string(1, keys[21 + row]) + " E" + std::to_string(31 + row));
  }
  want += "\nRETURN START  F5/F7 PAGE\n";
  want += "== page 2 of 2 ==\n" + title + "\n" + line("A E52", "") + line("B E53", "");
  for (int row = 4; row < 24; ++row) want += "\n";
  want += "RETURN START  F5/F7 PAGE\n";
  EXPECT_EQ(r.out, want);
}

TEST(PreviewTool, ACharacterRomImageGivesTheGlyphs) {
  TempDir dir;
  zqtest::WriteFile(dir.File("menu.crt"), MenuCrt());
  std::vector<uint8_t> image(4096);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 29 + (i >> 9));
  zqtest::WriteFile(dir.File("chargen.bin"), image);
  const RunResult r = zqtest::RunPreview({"menu.crt", "--page", "2", "--png", ".", "--chargen", "chargen.bin"},
                                         dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Chargen chargen;
  std::copy(image.begin(), image.end(), chargen.begin());
  zqtest::Picture png;
  ASSERT_TRUE(zqtest::DecodePng(zqtest::ReadFile(dir.File("page-2.png")), png));
  EXPECT_EQ(zqtest::FirstDifference(png, zqtest::ExpectedPicture(*ShowingPage(2).m, chargen)), "");
  EXPECT_FALSE(zqtest::FileExists(dir.File("page-1.png")));
}

// The test menu whose start (its CBM80 cold-start vector, the ROM's first
// word) begins with `code`; the address of the start in `start`.
std::vector<uint8_t> MenuStartingWith(const std::vector<uint8_t>& code, uint16_t& start) {
  std::vector<uint8_t> rom = zqtest::PreviewProgram("menu_pages");
  start = static_cast<uint16_t>(rom.at(0) | rom.at(1) << 8);
  std::copy(code.begin(), code.end(), rom.begin() + (start - 0x8000));
  return zqtest::Crt8K(rom);
}

std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

TEST(PreviewTool, FailuresEndWithExitCode1AndTheirMessage) {
  TempDir dir;
  zqtest::WriteFile(dir.File("menu.crt"), MenuCrt());
  // A menu image that starts with an undocumented opcode, and one that
  // waits in a jump to itself without asking for a key.
  uint16_t start = 0;
  zqtest::WriteFile(dir.File("crash.crt"), MenuStartingWith({0x02}, start));
  zqtest::WriteFile(dir.File("loop.crt"),
                    MenuStartingWith({0x4C, static_cast<uint8_t>(start), static_cast<uint8_t>(start >> 8)}, start));
  // A cartridge that starts through CBM80 but is no menu image: its ROM
  // has no loader header (8K: too short for an image with its banks in
  // reverse order).
  zqtest::WriteFile(dir.File("plain.crt"),
                    zqtest::Crt8K(zqtest::Rom(0xFF, 0, {0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30, 0x60})));
  // A C128 file of a C64 board: no loader names its C128 board.
  std::vector<uint8_t> c128 = MenuCrt();
  std::copy_n("C128 CARTRIDGE  ", 16, c128.begin());
  zqtest::WriteFile(dir.File("c128.crt"), c128);
  zqtest::WriteFile(dir.File("short.bin"), std::vector<uint8_t>(4095, 0));
  zqtest::WriteFile(dir.File("menu.bin"), zqtest::PreviewProgram("menu_pages"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"crash.crt"}, "zq-preview: no menu: undocumented opcode $02 at $" + Hex4(start) + "\n"},
      {{"loop.crt"}, "zq-preview: no menu: cycle limit reached at $" + Hex4(start) + "\n"},
      {{"plain.crt"}, "error opening image file: plain.crt\nzq-preview: plain.crt: not a menu image (rc=-88)\n"},
      {{"c128.crt"}, "zq-preview: c128.crt: the machine cannot plug in this cartridge (rc=-22)\n"},
      {{"menu.bin"}, "zq-preview: menu.bin is not a CRT file\n"},
      {{"none.crt"}, "zq-preview: cannot open none.crt\n"},
      {{"menu.crt", "--chargen", "short.bin"},
       "zq-preview: short.bin: a character ROM image has 4096 bytes, this file 4095\n"},
      {{"menu.crt", "--chargen", "none.bin"}, "zq-preview: cannot open the character ROM image none.bin\n"},
      {{"menu.crt", "--page", "0"}, "zq-preview: bad page number \"0\"\n"},
      {{"menu.crt", "menu.crt"},
       "zq-preview: give exactly one CRT file\nTry 'zq-preview --help' for more information.\n"},
      {{"menu.crt", "--pages", "2"},
       "zq-preview: unknown option '--pages'\nTry 'zq-preview --help' for more information.\n"},
      {{"menu.crt", "--png", "menu.crt"}, "zq-preview: cannot create the directory menu.crt\n"},
      // Endless or too large input is refused before it is read; a FIFO
      // with no writer reads as empty.
      {{"/dev/zero"}, "zq-preview: /dev/zero: larger than any cartridge (2101312 bytes at most)\n"},
      {{"big.crt"}, "zq-preview: big.crt: larger than any cartridge (2101312 bytes at most)\n"},
      {{"fifo"}, "zq-preview: fifo is not a CRT file\n"},
      {{"menu.crt", "--chargen", "/dev/zero"},
       "zq-preview: /dev/zero: a character ROM image has 4096 bytes, this file more\n"},
  };
  // One byte more than the largest CRT file (a file with a hole: nothing is
  // written), and a FIFO.
  zqtest::WriteFile(dir.File("big.crt"), MenuCrt());
  std::filesystem::resize_file(dir.File("big.crt"), 2101313);
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const RunResult r = zqtest::RunPreview(c.args, dir.Path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(PreviewCommandLine, HelpDescribesEveryOptionAndVersion) {
  zqtest::TempDir dir;
  const RunResult help = zqtest::RunPreview({"--help"}, dir.Path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: zq-preview [OPTION]... FILE.crt\n", 0), 0u) << help.out;
  for (const char* option : {"--page N", "--png DIR", "--text", "--ansi", "--chargen FILE", "--roms DIR"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const RunResult version = zqtest::RunPreview({"-V"}, dir.Path());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "zq-preview 1.16\n");
}

// The text zq-preview writes for the two pages of a menu of 43 entries
// "Prog 0" ... "Prog 42" (two columns of 21, the hotkeys A-Z, 0-9 and
// "=-+*/." in order), under the page header's `title`.
std::string FortyThreeEntries(const std::string& title) {
  std::vector<std::string> one(25), two(25);
  one[0] = title + std::string(24, ' ') + "<12>";
  two[0] = one[0];
  for (int i = 0; i < 42; ++i) {
    char slot[24];
    std::snprintf(slot, sizeof slot, "%c Prog %d", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789=-+*/."[i], i);
    std::string& line = one[2 + i % 21];
    if (i >= 21) line.resize(20, ' ');
    line += slot;
  }
  two[2] = "A Prog 42";
  one[24] = two[24] = "RETURN START  F5/F7 PAGE";
  return "== page 1 of 2 ==\n" + Joined(one) + "== page 2 of 2 ==\n" + Joined(two);
}

// A 264 menu the builder writes (MagicDesk 264, two pages): its pages as
// text, and page 2 as a PNG file with the TED's colours, the glyphs of the
// preview's set.
TEST(PreviewTool, TheMenuOfA264Cartridge) {
  TempDir dir;
  std::string csv = "Name;Type;File;Start\n=colBorder=$6B:colBack=$71:colEntry=$61:colStat=$15\n";
  for (int i = 0; i < 43; ++i) csv += "Prog " + std::to_string(i) + ";BIN;p.prg;SYS $3000\n";
  zqtest::WriteText(dir.File("menu.csv"), csv);
  zqtest::WriteFile(dir.File("p.prg"), zqtest::Prg(0x3000, std::vector<uint8_t>(32, 0xEA)));
  const RunResult built = zqtest::RunBuilder({"--c16", "-8", "-m", "menu.csv"}, dir.Path());
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  const RunResult r = zqtest::RunPreview({"menu.crt", "--text", "--png", "pages"}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, FortyThreeEntries("MD-264 v1.16"));

  // The same page on the machine, turned as the preview does it.
  std::unique_ptr<machine::Machine> m;
  m = zqtest::NewMachine(machine::Model::k264);
  ASSERT_TRUE(m);
  ASSERT_EQ(machine::MachineAttachCrt(*m, zqtest::ReadFile(dir.File("menu.crt"))), 0);
  KeyWatch watch;
  KeyWatchInstall(*m, watch);
  std::string why;
  ASSERT_EQ(RunUntilWaiting(*m, watch, kBootCycles, why), 0) << why;
  ASSERT_EQ(TypeKey(*m, kPetsciiF7), 0);
  ASSERT_EQ(RunUntilWaiting(*m, watch, kPageCycles, why), 0) << why;
  zqtest::Picture png;
  ASSERT_TRUE(zqtest::DecodePng(zqtest::ReadFile(dir.File("pages/page-2.png")), png));
  EXPECT_EQ(zqtest::FirstDifference(png, zqtest::ExpectedTedPicture(*m, zqtest::PreviewChargen(machine::Model::k264))), "");
  // The border as the TED byte $6B gives it, not C64 colour 11.
  const machine::Rgb border = machine::TedColourRgb(0x6B);
  EXPECT_EQ(png.rgb[0], border.r);
  EXPECT_EQ(png.rgb[1], border.g);
  EXPECT_EQ(png.rgb[2], border.b);
}

// A C128 menu the builder writes (MagicDesk 128, two pages), booted in
// C128 mode: its pages as text, page 2 as a PNG file as the machine shows it.
TEST(PreviewTool, TheMenuOfAC128Cartridge) {
  TempDir dir;
  std::string csv = "Name;Type;File;Start\n";
  for (int i = 0; i < 43; ++i) csv += "Prog " + std::to_string(i) + ";PRG;p.prg;RUN\n";
  zqtest::WriteText(dir.File("menu.csv"), csv);
  zqtest::WriteFile(dir.File("p.prg"), zqtest::Prg(0x1C01, std::vector<uint8_t>(32, 0)));
  const RunResult built = zqtest::RunBuilder({"--c128", "-8", "-m", "menu.csv"}, dir.Path());
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  const RunResult r = zqtest::RunPreview({"menu.crt", "--text", "--png", "pages"}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, FortyThreeEntries("MD-128 v1.16"));

  std::unique_ptr<machine::Machine> m;
  m = zqtest::NewMachine(machine::Model::kC128);
  ASSERT_TRUE(m);
  ASSERT_EQ(machine::MachineAttachCrt(*m, zqtest::ReadFile(dir.File("menu.crt"))), 0);
  KeyWatch watch;
  KeyWatchInstall(*m, watch);
  std::string why;
  ASSERT_EQ(RunUntilWaiting(*m, watch, kBootCycles, why), 0) << why;
  EXPECT_FALSE(machine::MachineInC64Mode(*m));
  ASSERT_EQ(TypeKey(*m, kPetsciiF7), 0);
  ASSERT_EQ(RunUntilWaiting(*m, watch, kPageCycles, why), 0) << why;
  zqtest::Picture png;
  ASSERT_TRUE(zqtest::DecodePng(zqtest::ReadFile(dir.File("pages/page-2.png")), png));
  EXPECT_EQ(zqtest::FirstDifference(png, zqtest::ExpectedPicture(*m, zqtest::PreviewChargen(machine::Model::kC128))), "");
}

// The pages of menus the builder writes, for cartridges whose raw images
// keep their banks in order and in reverse (Hucky-64K): 42 rows a page
// without help lines.
TEST(PreviewPageCount, ReadFromTheFirstPageHeader) {
  struct Case {
    std::vector<std::string> options;
    int entries;
    int pages;
  };
  const Case cases[] = {{{"-1"}, 1, 1},  {{"-1"}, 43, 2},           {{"-9"}, 85, 3},
                        {{"-7"}, 43, 2}, {{"-8"}, 42, 1},           {{"--c16", "--F-ROM"}, 43, 2},
                        {{"--c16", "-8"}, 85, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.back() + " " + std::to_string(c.entries));
    TempDir dir;
    std::string csv = "Name;Type;File;Start\n";
    for (int i = 0; i < c.entries; ++i) csv += "Prog " + std::to_string(i) + ";BIN;p.prg;SYS $C000\n";
    zqtest::WriteText(dir.File("menu.csv"), csv);
    zqtest::WriteFile(dir.File("p.prg"), zqtest::Prg(0xC000, std::vector<uint8_t>(32, 0xEA)));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-m", "menu.csv"});
    const RunResult r = zqtest::RunBuilder(args, dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    int pages = 0;
    EXPECT_EQ(PreviewPageCount(zqtest::ReadFile(dir.File("menu.crt")), "menu.crt", pages), 0);
    EXPECT_EQ(pages, c.pages);
  }
}

// Preview and report agree on what a menu image is. Copies of an image the
// builder wrote (ZQ-1, one page of two entries), each with one byte changed
// at an offset worked out from the layout, are refused by both with exit
// code 1 and the image reader's same message; the image itself both take.
TEST(PreviewTool, RefusesWhatTheReportRefuses) {
  TempDir dir;
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\nA;BIN;c.prg;SYS $C000\nB;BIN;c.prg;SYS $C000\n");
  zqtest::WriteFile(dir.File("c.prg"), zqtest::Prg(0xC000, zqtest::Filled(16, 0x60)));
  const RunResult built = zqtest::RunBuilder({"-m", "menu.csv"}, dir.Path());
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  const std::vector<uint8_t> crt = zqtest::ReadFile(dir.File("menu.crt"));
  // In the CRT file the ROM follows the file header (64 bytes) and the
  // first packet's header (16); the loader's C64 header holds the address
  // of the first page header at ROM offset 14.
  const size_t rom = 64 + 16;
  const size_t page = rom + static_cast<size_t>(crt.at(rom + 14) | crt.at(rom + 15) << 8) - 0x8000;
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
    std::string message;  // the reader's, on the error stream of both; empty: a valid image
    int rc;               // the reader's code, in zq-preview's last line
  };
  const Case cases[] = {
      {"valid", page, crt.at(page), "", 0},
      // One page whose header says 2: the second header would lie behind
      // the menu block, where the programs' bytes ($60) are.
      {"pages", page + 65, 2, "** bad ZQ image, missing magic block\nerror reading image header. rc=-90\n", -90},
      {"signature", page + 2, 0, "** bad ZQ image, missing magic block\nerror reading image header. rc=-90\n", -90},
      {"version", page + 1, 2,
       "** bad ZQ image version for DUMP: version=2; size=67\nerror reading image header. rc=-90\n", -90},
      {"entries", page + 4, 100, "error reading image header. rc=-94\n", -90},
      {"number", page + 66, 2,
       "** bad ZQ image, page 2/1 where page 1/1 was expected\nerror reading image header. rc=-90\n", -90},
      // The loader's CBM80 signature (ROM offset 4): no loader header at the
      // start, nor in the last 8K (the 128K of a ZQ-1 in reverse order).
      {"loader", rom + 4, 0, "error opening image file: loader.crt\n", -87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = crt;
    bytes.at(c.at) = c.value;
    const std::string file = std::string(c.name) + ".crt";
    zqtest::WriteFile(dir.File(file), bytes);
    const RunResult report = zqtest::RunProgram(zqtest::ReportPath(), {file}, dir.Path());
    const RunResult preview = zqtest::RunPreview({file, "--text"}, dir.Path());
    if (c.message.empty()) {
      EXPECT_EQ(report.exitCode, 0) << report.err;
      EXPECT_EQ(preview.exitCode, 0) << preview.err;
      EXPECT_NE(preview.out, "");
      continue;
    }
    EXPECT_EQ(report.exitCode, 1);
    EXPECT_EQ(report.out, "");
    EXPECT_EQ(report.err, c.message);
    EXPECT_EQ(preview.exitCode, 1);
    EXPECT_EQ(preview.out, "");
    EXPECT_EQ(preview.err, c.message + "zq-preview: " + file + ": not a menu image (rc=" + std::to_string(c.rc) + ")\n");
  }
}

// What the image reader refuses has no page count: a cartridge without a
// loader header, a page header without its signature, a CRT file cut
// inside its packet, one of zeros. The reader's messages go to the error
// stream only.
TEST(PreviewPageCount, ImagesTheReaderRefusesHaveNone) {
  const std::vector<uint8_t> noLoader = zqtest::Crt8K(zqtest::Rom(0xEA));
  std::vector<uint8_t> badHeader = zqtest::PreviewProgram("menu_pages");
  // The test menu's header leads to its page header: spoil the signature.
  const size_t at = static_cast<size_t>(badHeader[14] | badHeader[15] << 8) - 0x8000;
  badHeader[at + 2] = 0x00;
  std::vector<uint8_t> cut = MenuCrt();
  cut.resize(200);
  struct Case {
    std::vector<uint8_t> crt;
    int rc;
  };
  for (const Case& c : {Case{noLoader, -88}, Case{zqtest::Crt8K(badHeader), -90}, Case{cut, -1},
                        Case{std::vector<uint8_t>(80, 0), -95}}) {
    int pages = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(PreviewPageCount(c.crt, "x.crt", pages), c.rc);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pages, 1);
  }
}

}  // namespace
}  // namespace zq::preview
