// The command line of the real executable: texts, messages and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using zqtest::RunBuilder;
using zqtest::TempDir;

const std::string kBanner = "==== ZQ-Builder v1.16 ====\n";

// Follows a getopt message, and also stands alone for an empty command line (exit code 0) and for
// -H (exit code 1).
std::string TryLine() { return "Try `" + zqtest::BuilderPath() + "' --help for more information.\n"; }
// The wording passed in is that of glibc's getopt_long, which puts the program path and a colon
// before it; another C library may word these errors differently and fail the cases.
std::string Getopt(const std::string& text) { return zqtest::BuilderPath() + ": " + text + "\n"; }

// Compared whole with the output of --help, so a change to the help text, down to the blank at the
// end of the --dumpDir line, has to be made here too.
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

// Starts the program in a directory of its own, so no case sees the output files of another. The
// checks are EXPECTs: a wrong case reports all its differences and the loop goes on to the next
// one.
void Check(const CliCase& c) {
  TempDir dir;  // empty: no menu description
  zqtest::RunResult r = RunBuilder(c.args, dir.Path());
  std::string what = testing::PrintToString(c.args);
  EXPECT_EQ(r.out, c.out) << what;
  EXPECT_EQ(r.err, c.err) << what;
  EXPECT_EQ(r.exitCode, c.exitCode) << what;
}

// Arguments count from left to right: --version before -x prints the version and exits with 0,
// while -x before -V is refused. Long options may be shortened while they stay unique: --he is
// --help, but --c1 fits both --c16 and --c128.
TEST(CommandLine, TextsAndRefusals) {
  const std::string c16 = "error: c16 only supports MagicDesk-264 ...\n";
  const std::string c128 = "error: c128 only supports ZQ-2, MagicDesk-128, MegaBit-128 and ZQ36 ...\n";
  // The sizes in numbers: -s 100 is 100 * 1024 = 102400 bytes, 6.25 banks of 16K; -s 48 is 49152
  // bytes, 1.5 banks of 32K; -s 2056 is 257 banks of 8K, one too many. Large values such as
  // 268435456 are taken as bytes. The limits of the MagicDesk and the EasyFlash are 65535 banks:
  // 65535 * 8K = 524280K and 65535 * 16K = 1048560K. In 16 bits the 131072 banks of 1073741824
  // bytes would come out as 0.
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
      // A ROM size that is no number or no whole number of banks, and a
      // revision the hardware does not have, are refused before the banner.
      {{"-s", "abc"}, "", "error: ROM size 'abc' is not a positive number (-s)\n", 1},
      {{"-s", "0"}, "", "error: ROM size '0' is not a positive number (-s)\n", 1},
      {{"-s", "$10x"}, "", "error: ROM size '$10x' is not a positive number (-s)\n", 1},
      {{"-2", "-s", "100"}, "",
       "error: a ROM size of 102400 bytes is not a whole number of the ZQ-2's 16K banks (-s)\n", 1},
      {{"-0", "-s", "48"}, "",
       "error: a ROM size of 49152 bytes is not a whole number of the MegaBit-128's 32K banks (-s)\n", 1},
      // The Hucky-64K's files carry every bank: no more than the 256 an
      // entry record names (256 of 8K: 2048K).
      {{"-7", "-s", "2056"}, "",
       "error: a ROM size of 2105344 bytes is more than the Hucky-64K can use: 2048K at most (-s)\n", 1},
      {{"-7", "-s", "268435456"}, "",
       "error: a ROM size of 268435456 bytes is more than the Hucky-64K can use: 2048K at most (-s)\n", 1},
      // Beyond the 16-bit bank count or the 32-bit ROM size a size would
      // wrap into another: refused.
      {{"-8", "-s", "1073741824"}, "",
       "error: a ROM size of 1073741824 bytes is more than the MagicDesk can use: 524280K at most (-s)\n", 1},
      {{"-9", "-s", "4294967296"}, "",
       "error: a ROM size of 4294967296 bytes is more than the EasyFlash can use: 1048560K at most (-s)\n", 1},
      {{"-s", "99999999999999999999"}, "",
       "error: ROM size '99999999999999999999' is more than any cartridge can use (-s)\n", 1},
      {{"-R", "7"}, "", "error: the ZQ-1 has no hardware revision 7; it has 0 only (-R)\n", 1},
      {{"-0", "-R", "2"}, "", "error: the MegaBit-128 has no hardware revision 2; it has 0 and 1 (-R)\n", 1},
      // The palette is checked before the computer.
      {{"--c16", "-!", "00"}, "", "error: color palette must have 18 hex digits.\n", 1},
  };
  for (const CliCase& c : cases) Check(c);
}

// Settings that pass start a build, which stops at the missing menu
// description after the banner and an empty line.
TEST(CommandLine, BuildsStartAfterTheBanner) {
  const std::string start = kBanner + "\n";
  // Takes the name after the extension rule: games becomes games.csv and a.b/menu becomes
  // a.b/menu.csv, as the dot of a folder is no extension, while dir/list.txt keeps its own.
  auto missing = [](const std::string& name) {
    return "** file not found: " + name + "\n" + name +
           ": cannot open the menu description: No such file or directory\nCSV-Parser error: -3\n";
  };
  // Some of these sit just inside the limits refused above: -7 with 2048K is exactly 256 banks of
  // 8K. $10 is hexadecimal, 16K or one bank of the ZQ-1; read as decimal, 10K would be no whole
  // number of banks. With -vvvv the parser's heading takes the place of the empty line, so that
  // case does not use start.
  const CliCase cases[] = {
      {{"stray"}, start,
       "warning: 'stray' is not an option and is ignored; the menu description is given with -m\n" +
           missing("menu.csv"),
       1},
      {{"--c16", "-8"}, start, missing("menu.csv"), 1},
      {{"--c16", "--F-ROM"}, start, missing("menu.csv"), 1},
      {{"--c128", "-2"}, start, missing("menu.csv"), 1},
      {{"-0"}, start, missing("menu.csv"), 1},
      {{"--U36", "--c64"}, start, missing("menu.csv"), 1},
      {{"-!", "0102030405060708a9", "-9"}, start, missing("menu.csv"), 1},
      {{"-m", "games"}, start, missing("games.csv"), 1},
      {{"--menu-csv=a.b/menu"}, start, missing("a.b/menu.csv"), 1},
      {{"-m", "dir/list.txt", "-s", "$10", "-R", "0"}, start, missing("dir/list.txt"), 1},
      {{"-7", "-s", "2048"}, start, missing("menu.csv"), 1},
      {{"-2", "-s", "4096"}, start, missing("menu.csv"), 1},  // its files carry 32 banks
      {{"-vvvv"}, kBanner + "--- CSV-File Parser \n", missing("menu.csv"), 1},
  };
  for (const CliCase& c : cases) Check(c);
}

// A directory with a one-program menu description.
class BuildDir {
 public:
  // The program files stay in the top directory even when csvName names a folder: a menu's file
  // names are resolved from the directory the program runs in, not from where the menu lies.
  explicit BuildDir(const std::string& csvName = "menu.csv") {
    std::vector<uint8_t> body(64);
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i);
    zqtest::WriteFile(dir_.File("gamma.prg"), zqtest::Prg(0x0801, body));
    // Has to come before the menu is written: a.b/menu.csv needs the folder a.b. For plain
    // menu.csv the parent is the temporary directory itself and nothing is made.
    std::filesystem::create_directories(std::filesystem::path(dir_.File(csvName)).parent_path());
    zqtest::WriteText(dir_.File(csvName), "name;type;file;start\n{G}Gamma;PRG;gamma.prg;RUN\n");
    // The same for the 264, whose menu starts only its own programs.
    zqtest::WriteFile(dir_.File("gamma264.prg"), zqtest::Prg(0x1001, body));
    zqtest::WriteText(dir_.File("menu264.csv"), "name;type;file;start\n{G}Gamma;PRG;gamma264.prg;RUN\n");
  }
  const TempDir& Dir() const { return dir_; }
  // Runs share the one directory, so a dump can read the image that an earlier build has left.
  zqtest::RunResult Run(const std::vector<std::string>& args) const { return RunBuilder(args, dir_.Path()); }

 private:
  TempDir dir_;
};

// Holds the empty line and the next heading as well, so a match also shows that the palette is
// printed right before the menu is built.
std::string PaletteLine(const std::string& colours) { return "palette: " + colours + "\n\n--- build cartridge menu \n"; }

// rfind from position 0 can match at index 0 only, so the rest of the text is not searched; a text
// shorter than the prefix gives false.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
// The size comparison must come first: with a suffix longer than the text the subtraction would
// wrap around and compare would throw.
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Goes up level by level: without -v neither the final ok nor a --- heading appears, -v adds the
// ok as the last line, and the property list is dumped at five but not at four.
TEST(Build, DriverLinesByVerbosity) {
  BuildDir build;
  zqtest::RunResult quiet = build.Run({"--c64"});
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_TRUE(StartsWith(quiet.out, kBanner + "\n")) << quiet.out;
  EXPECT_EQ(quiet.out.find("Image File ok."), std::string::npos);
  EXPECT_EQ(quiet.out.find("---"), std::string::npos);
  EXPECT_EQ(zqtest::ReadFile(build.Dir().File("menu.bin")).size(), 0x20000u);  // ZQ-1: 8 banks of 16K
  EXPECT_TRUE(zqtest::FileExists(build.Dir().File("menu.crt")));

  zqtest::RunResult one = build.Run({"-v"});
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_TRUE(EndsWith(one.out, "\nImage File ok.\n")) << one.out;

  zqtest::RunResult four = build.Run({"-vvvv"});
  EXPECT_EQ(four.exitCode, 0);
  EXPECT_TRUE(StartsWith(four.out, kBanner + "--- CSV-File Parser \n--- validate CSV-File \n")) << four.out;
  size_t palette = four.out.find(PaletteLine("KyA=01 KyP=0C PgA=0F PgP=0B Sta=05 Etr=05 Hlp=07 Brd=0B Bck=00"));
  EXPECT_NE(palette, std::string::npos) << four.out;
  EXPECT_EQ(four.out.find("==== Dump of File Property List ===="), std::string::npos);

  zqtest::RunResult five = build.Run({"-vvvvv"});
  EXPECT_EQ(five.exitCode, 0);
  size_t dump = five.out.find("==== Dump of File Property List ====\nlist count:      1\n");
  ASSERT_NE(dump, std::string::npos) << five.out;
  EXPECT_LT(dump, five.out.find("palette: "));
}

TEST(Build, PaletteLinePerComputerAndOption) {
  BuildDir build;
  // -0 gives the C128 colours without --c128, and the 264 has defaults of its own. A palette
  // option replaces all nine colours: the digit pairs fill the line from left to right, 01 to KyA
  // up to a9 to Bck, which is printed as A9.
  const struct {
    std::vector<std::string> args;
    const char* colours;
  } cases[] = {
      {{"--c128", "-2"}, "KyA=01 KyP=0C PgA=0F PgP=0C Sta=0D Etr=0D Hlp=07 Brd=0D Bck=0B"},
      {{"-0"}, "KyA=01 KyP=0C PgA=0F PgP=0C Sta=0D Etr=0D Hlp=07 Brd=0D Bck=0B"},
      {{"--c16", "-8", "-m", "menu264.csv"}, "KyA=00 KyP=46 PgA=2E PgP=46 Sta=46 Etr=46 Hlp=48 Brd=EE Bck=F1"},
      {{"-!", "0102030405060708a9"}, "KyA=01 KyP=02 PgA=03 PgP=04 Sta=05 Etr=06 Hlp=07 Brd=08 Bck=A9"},
      {{"--c16", "--F-ROM", "--palette=FFEEDDCCBBAA998877", "-m", "menu264.csv"},
       "KyA=FF KyP=EE PgA=DD PgP=CC Sta=BB Etr=AA Hlp=99 Brd=88 Bck=77"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("-vvvv");
    zqtest::RunResult r = build.Run(args);
    EXPECT_EQ(r.exitCode, 0) << testing::PrintToString(c.args) << r.err;
    EXPECT_NE(r.out.find(PaletteLine(c.colours)), std::string::npos) << testing::PrintToString(c.args) << r.out;
  }
}

// Without -i and -c the outputs take the menu's path with .bin and .crt: a.b/menu gives
// a.b/menu.bin, next to the menu and not in the working directory.
TEST(Build, OutputNamesFollowTheMenuName) {
  const struct {
    const char* csv;
    std::vector<std::string> args;
    const char* bin;
    const char* crt;
  } cases[] = {
      {"games.csv", {"-m", "games"}, "games.bin", "games.crt"},
      {"a.b/menu.csv", {"-m", "a.b/menu"}, "a.b/menu.bin", "a.b/menu.crt"},
      {"menu.csv", {"-i", "x.img", "--crt-file", "y.crt"}, "x.img", "y.crt"},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so that no output of another case can satisfy or upset the
    // checks.
    BuildDir build(c.csv);
    zqtest::RunResult r = build.Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.csv << r.err;
    EXPECT_TRUE(zqtest::FileExists(build.Dir().File(c.bin))) << c.bin;
    EXPECT_TRUE(zqtest::FileExists(build.Dir().File(c.crt))) << c.crt;
    if (std::string(c.bin) != "menu.bin") {
      EXPECT_FALSE(zqtest::FileExists(build.Dir().File("menu.bin")));
    }
  }
}

TEST(Build, ValidationFailureEndsWithItsCode) {
  TempDir dir;
  zqtest::WriteText(dir.File("menu.csv"), "name;type;file;start\n{G}Gamma;PRG;nothere.prg;RUN\n");
  for (bool dump : {false, true}) {
    // x is a stray word, which gets a warning and is ignored; it keeps the argument list at one
    // element for the run without verbosity. The warning lands on the error stream too, hence the
    // search from the end below.
    zqtest::RunResult r = RunBuilder({dump ? "-vvvvv" : "x"}, dir.Path());
    EXPECT_EQ(r.exitCode, 1);
    size_t line = r.err.rfind("CSV-File Parser error: -");
    ASSERT_NE(line, std::string::npos) << r.err;
    EXPECT_TRUE(EndsWith(r.err, "\n"));
    // The first line break after the code is also the last character, so nothing was printed after
    // it.
    EXPECT_EQ(r.err.find('\n', line), r.err.size() - 1) << "the last line";
    EXPECT_EQ(r.out.find("==== Dump of CSV List ====") != std::string::npos, dump) << r.out;
    EXPECT_FALSE(zqtest::FileExists(dir.File("menu.bin")));
  }
}

TEST(Tools, RunInsteadOfABuild) {
  BuildDir build;
  zqtest::WriteText(build.Dir().File("junk.bin"), "junkjunkjunkjunkjunk");
  // The file tool runs before any other setting is looked at: no banner, no
  // computer or palette check.
  zqtest::RunResult info = build.Run({"--c16", "-!", "00", "-f", "junk.bin", "-m", "x"});
  // The whole output is compared, though --c16 without a fitting type, a palette of two digits and
  // a missing menu would each stop a build.
  EXPECT_EQ(info.out,
            "####### File Info Tool #######\n\n"
            "File Name:          junk.bin \n"
            "-- unknown file type --\n\n");
  EXPECT_EQ(info.err, "");
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_FALSE(zqtest::FileExists(build.Dir().File("menu.bin")));

  // A tool that fails ends the program with 1.
  zqtest::RunResult missing = build.Run({"-F", "missing.zqf"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(StartsWith(missing.out, "####### File Dump Tool #######\n\n")) << missing.out;
  EXPECT_NE(missing.err, "");

  zqtest::RunResult dumpMissing = build.Run({"-d", "-i", "missing.bin"});
  EXPECT_EQ(dumpMissing.exitCode, 1);
  EXPECT_TRUE(StartsWith(dumpMissing.out, kBanner)) << dumpMissing.out;

  // The dumper runs after the setup, on the image of the build.
  ASSERT_EQ(build.Run({"stray"}).exitCode, 0);
  // Made beforehand, as is_empty throws on a path that does not exist; a dump that writes nothing
  // then fails as a plain check.
  std::filesystem::create_directories(build.Dir().File("out"));
  // Without -i the dump reads menu.bin, the image that the run with the stray word has just built.
  zqtest::RunResult dump = build.Run({"-e", "-D", "out"});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_TRUE(StartsWith(dump.out, kBanner)) << dump.out;
  EXPECT_FALSE(std::filesystem::is_empty(build.Dir().File("out")));
}

// Linux's /dev/full can be opened but fails each write for lack of space. Buffered output may fail
// only when it is flushed, so the program has to notice an error as late as that and turn it into
// exit code 1.
TEST(CommandLine, FailedWriteOfStandardOutputFails) {
  TempDir dir;
  // The shell is needed for the redirection alone. The argument after the script becomes $0, so
  // the path needs no quoting inside it, and exec replaces the shell: the exit code is the
  // program's own.
  zqtest::RunResult r =
      zqtest::RunProgram("/bin/sh", {"-c", "exec \"$0\" -V >/dev/full", zqtest::BuilderPath()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "error writing to standard output.\n");
}

}  // namespace
