// The command line of the real executable: texts, messages and exit codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using zqtest::RunBuilder;
using zqtest::TempDir;

const std::string kBanner = "==== ZQ-Builder v1.16 ====\n";

std::string TryLine() { return "Try `" + zqtest::BuilderPath() + "' --help for more information.\n"; }
std::string Getopt(const std::string& text) { return zqtest::BuilderPath() + ": " + text + "\n"; }

const char kUsage[] =
    "Usage: ZQ-Builder v1.16 [OPTION]...[OPTION]\n"
    "Creates an Image File for use with ZQ1 or ZQ2 cartridge\n"
    "\n"
    "Options:\n"
    "  -h, --help             display this help and exit\n"
    "  -V, --version          display version information and exit\n"
    "  -v, --verbose          control verbosity (repeatedly, up to 3 times)\n"
    "\n"
    "  -1, --ZQ1              create image for ZQ-1 (default)\n"
    "  -2, --ZQ2              create image for ZQ-2\n"
    "  -5, --ZQ1.5            create image for ZQ-1.5\n"
    "  -7, --H64              create image for Hucky-64\n"
    "  -8, --MD               create image for Magic-Desk\n"
    "  -9, --EF               create image for EasyFlash\n"
    "  -0, --MegaBit          create image for MegaBit 128\n"
    "      --U36              create image for internal c128 ROM\n"
    "      --F-ROM            create image for function ROM (c128, C16)\n"
    "\n"
    "      --c16              computer hardware c16    (264)\n"
    "      --plus4            computer hardware Plus/4 (264)\n"
    "      --c64              computer hardware c64\n"
    "      --c128             computer hardware c128\n"
    "  -s, --rom-size         ROM size in KB or in bytes\n"
    "\n"
    "  -m, --menu-csv         name of the input file  (default is menu.csv)\n"
    "  -i, --image-file       name of the output file (default is menu.bin)\n"
    "  -c, --crt-file         name of the output file (default is menu.crt)\n"
    "\n"
    "  -d, --dump             dump ZQ Image file (filename numbered)\n"
    "  -e, --dump2            dump ZQ Image file (filename entry name)\n"
    "  -D, --dumpDir          dump destination path \n"
    "\n"
    "  -f, --file-info        display file info (ZQF,CRT,P00,Imagefile)\n"
    "  -F, --file-dump        dump ZQF file (ZQF --> CRT,BIN or P00,PRG)\n"
    "\n"
    "  -!, --palette x-24-x   color palette, 9 colors (18 x-digits)\n"
    "\n"
    "  -R, --revision   rrr   hardware revision\n";

struct CliCase {
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int exitCode;
};

void Check(const CliCase& c) {
  TempDir dir;  // empty: no menu description
  zqtest::RunResult r = RunBuilder(c.args, dir.Path());
  std::string what = testing::PrintToString(c.args);
  EXPECT_EQ(r.out, c.out) << what;
  EXPECT_EQ(r.err, c.err) << what;
  EXPECT_EQ(r.exitCode, c.exitCode) << what;
}

TEST(CommandLine, TextsAndRefusals) {
  const std::string c16 = "error: c16 only supports MagicDesk-264 ...\n";
  const std::string c128 = "error: c128 only supports ZQ-2, MagicDesk-128, MegaBit-128 and ZQ36 ...\n";
  const CliCase cases[] = {
      {{"-V"}, "ZQ-Builder v1.16 \n", "", 0},
      {{"--version", "-x"}, "ZQ-Builder v1.16 \n", "", 0},
      {{"--help"}, kUsage, "", 0},
      {{"--he"}, kUsage, "", 0},
      {{}, "", TryLine(), 0},
      {{"--plus4"}, "", Getopt("unrecognized option '--plus4'") + TryLine(), 1},
      {{"-x"}, "", Getopt("invalid option -- 'x'") + TryLine(), 1},
      {{"-x", "-V"}, "", Getopt("invalid option -- 'x'") + TryLine(), 1},
      {{"-H", "1"}, "", TryLine(), 1},
      {{"-m"}, "", Getopt("option requires an argument -- 'm'") + TryLine(), 1},
      {{"--c1"}, "", Getopt("option '--c1' is ambiguous; possibilities: '--c16' '--c128'") + TryLine(), 1},
      {{"--c16"}, "", c16, 1},
      {{"--c16", "-2"}, "", c16, 1},
      {{"--c128"}, "", c128, 1},
      {{"--c128", "-9"}, "", c128, 1},
      {{"--c64", "--F-ROM"}, "", "error: function ROM only supported for c128 and Plus/4.\n", 1},
      {{"-!", "0102030405060708"}, "", "error: color palette must have 18 hex digits.\n", 1},
      {{"--palette=0102030405060708A9FF"}, "", "error: color palette must have 18 hex digits.\n", 1},
      {{"-!", "010203040506070xA9"}, "", "error: color palette must have 24 hex digits.\n", 1},
      // The palette is checked before the computer.
      {{"--c16", "-!", "00"}, "", "error: color palette must have 18 hex digits.\n", 1},
  };
  for (const CliCase& c : cases) Check(c);
}

// Settings that pass start a build, which stops at the missing menu
// description after the banner and an empty line.
TEST(CommandLine, BuildsStartAfterTheBanner) {
  const std::string start = kBanner + "\n";
  auto missing = [](const std::string& name) {
    return "** file not found: " + name + "\nCSV-Parser error: -3\n";
  };
  const CliCase cases[] = {
      {{"stray"}, start, missing("menu.csv"), 1},
      {{"--c16", "-8"}, start, missing("menu.csv"), 1},
      {{"--c16", "--F-ROM"}, start, missing("menu.csv"), 1},
      {{"--c128", "-2"}, start, missing("menu.csv"), 1},
      {{"-0"}, start, missing("menu.csv"), 1},
      {{"--U36", "--c64"}, start, missing("menu.csv"), 1},
      {{"-!", "0102030405060708a9", "-9"}, start, missing("menu.csv"), 1},
      {{"-m", "games"}, start, missing("games.csv"), 1},
      {{"--menu-csv=a.b/menu"}, start, missing("a.b/menu.csv"), 1},
      {{"-m", "dir/list.txt", "-s", "$10", "-R", "1"}, start, missing("dir/list.txt"), 1},
      {{"-vvvv"}, kBanner + "--- CSV-File Parser \n", missing("menu.csv"), 1},
  };
  for (const CliCase& c : cases) Check(c);
}

TEST(CommandLine, FailedWriteOfStandardOutputFails) {
  TempDir dir;
  zqtest::RunResult r =
      zqtest::RunProgram("/bin/sh", {"-c", "exec \"$0\" -V >/dev/full", zqtest::BuilderPath()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "error writing to standard output.\n");
}

}  // namespace
