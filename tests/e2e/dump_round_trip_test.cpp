// The dump rebuilds: -d and -e write the ZQF files and a menu.csv beside
// them, and zq-builder -m DIR/menu.csv with the options its comment names
// builds the same raw image and CRT file again, byte for byte, for every
// cartridge type the builder makes; the dump reads a CRT file as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using zqtest::Prg;
using zqtest::ReadFile;
using zqtest::RunBuilder;
using zqtest::RunResult;
using zqtest::TempDir;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

// An 8K ROM with the CBM80 signature.
std::vector<uint8_t> Rom8K() {
  std::vector<uint8_t> rom = Pattern(0x2000, 9);
  const std::vector<uint8_t> head = {0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30};
  std::copy(head.begin(), head.end(), rom.begin());
  return rom;
}

const std::string kC64Menu =
    "Name;Type;File;Start\n"
    "=colBorder=6:colBack=0:colHelp=3\n"
    "!{white}Games & \"more\"\n"
    "{Pound}Alpha;PRG;c64.prg;RUN\n"
    "?first help line\n"
    "\"?second; with a separator\"\n"
    "{B}Beta;BIN;mc.prg;SYS 49152\n"
    "Gamma;BAS;c64.prg\n"
    "!{lblue}Cartridges\n"
    "{ArrowUp}Rom;8K;rom8k.bin\n";
const std::string kC128Menu =
    "Name;Type;File;Start\n"
    "=colBorder=3\n"
    "!{yellow}C128\n"
    "{Pound}Alpha;PRG;c128.prg;RUN\n"
    "?a help line\n"
    "{b}Beta;BAS2;c64.prg\n"
    "Gamma;BAS7;c128.prg;SYS128 7200\n";
const std::string k264Menu =
    "Name;Type;File;Start\n"
    "=colBorder=113\n"
    "!{cyan}Plus/4\n"
    "{Pound}Alpha;PRG;264.prg;RUN\n"
    "?a help line\n"
    "Beta;BAS3;264.prg\n";

struct TypeCase {
  const char* name;
  std::vector<std::string> options;
  const std::string* menu;
  const char* browserRow;
};

const TypeCase kTypes[] = {
    {"ZQ1", {"-1"}, &kC64Menu, "F1;---;-"},
    {"ZQ2Variant", {"-2"}, &kC64Menu, "F1;FB1;-"},
    {"ZQ15", {"-5", "-s", "256"}, &kC64Menu, "F1;---;-"},
    {"Hucky", {"-7"}, &kC64Menu, "F1;---;-"},
    {"MagicDesk", {"-8"}, &kC64Menu, "F1;---;-"},
    {"EasyFlash", {"-9"}, &kC64Menu, "F1;---;-"},
    {"MegaBit", {"-0"}, &kC128Menu, "F1;---;-"},
    {"MegaBitRevision1", {"-0", "-R", "1", "-s", "64"}, &kC128Menu, "F1;---;-"},
    {"U36", {"--U36"}, &kC128Menu, "F1;---;-"},
    {"Zq2C128", {"--c128", "-2"}, &kC128Menu, "F1;---;-"},
    {"MagicDesk128", {"--c128", "-8"}, &kC128Menu, ""},
    {"FRom264", {"--c16", "--F-ROM"}, &k264Menu, "F1;---;-"},
    {"MagicDesk264", {"--c16", "-8"}, &k264Menu, "F1;---;-"},
};

class DumpRoundTrip : public testing::TestWithParam<TypeCase> {
 protected:
  void SetUp() override {
    zqtest::WriteFile(dir.File("c64.prg"), Prg(0x0801, Pattern(300, 1)));
    zqtest::WriteFile(dir.File("c128.prg"), Prg(0x1C01, Pattern(700, 2)));
    zqtest::WriteFile(dir.File("264.prg"), Prg(0x1001, Pattern(500, 3)));
    zqtest::WriteFile(dir.File("mc.prg"), Prg(0xC000, Pattern(64, 4)));
    zqtest::WriteFile(dir.File("rom8k.bin"), Rom8K());
  }
  RunResult Run(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return RunBuilder(args, dir.Path());
  }
  TempDir dir;
};

TEST_P(DumpRoundTrip, TheDumpedMenuBuildsTheSameImage) {
  const TypeCase& c = GetParam();
  std::string menu = *c.menu;
  if (*c.browserRow) menu += std::string(c.browserRow) + "\n";
  zqtest::WriteText(dir.File("menu.csv"), menu);
  RunResult first = Run(c.options, {"-m", "menu.csv"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::vector<uint8_t> image = ReadFile(dir.File("menu.bin"));
  const std::vector<uint8_t> crt = ReadFile(dir.File("menu.crt"));

  // Numbered and named dumps, of the raw image and of the CRT file.
  const struct {
    const char* mode;
    const char* input;
    const char* folder;
  } dumps[] = {
      {"-d", "menu.bin", "out/numbered"}, {"-e", "menu.bin", "named"}, {"-d", "menu.crt", "fromcrt"}};
  for (const auto& d : dumps) {
    SCOPED_TRACE(std::string(d.mode) + " " + d.input);
    RunResult dump = Run({d.mode, "-i", d.input, "-D", d.folder}, {});
    ASSERT_EQ(dump.exitCode, 0) << dump.out << dump.err;
    const std::string csv = zqtest::ReadText(dir.File(std::string(d.folder) + "/menu.csv"));
    std::string options;
    for (const std::string& o : c.options) options += o + " ";
    EXPECT_NE(csv.find("#   zq-builder " + options + "-m <this file>\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("{Pound}Alpha;ZQF;"), std::string::npos) << csv;

    RunResult again =
        Run(c.options, {"-m", std::string(d.folder) + "/menu.csv", "-i", "again.bin", "-c", "again.crt"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err, first.err);
    EXPECT_TRUE(ReadFile(dir.File("again.bin")) == image) << "the raw image differs";
    EXPECT_TRUE(ReadFile(dir.File("again.crt")) == crt) << "the CRT file differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Types, DumpRoundTrip, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<TypeCase>& info) {
                           return std::string(info.param.name);
                         });

// The rows the dump writes for the entries of a C64 menu: hotkeys by name,
// text lines with their control codes, quoted fields, the start keywords,
// the help lines (which the ZQF files hold) as comments and the browser row.
TEST(DumpMenu, TheRowsOfTheDumpedMenu) {
  TempDir dir;
  zqtest::WriteFile(dir.File("c64.prg"), Prg(0x0801, Pattern(300, 1)));
  zqtest::WriteFile(dir.File("mc.prg"), Prg(0xC000, Pattern(64, 4)));
  zqtest::WriteFile(dir.File("rom8k.bin"), Rom8K());
  zqtest::WriteText(dir.File("menu.csv"), kC64Menu + "F1;---;-\n");
  ASSERT_EQ(RunBuilder({"-2", "-s", "128", "-m", "menu.csv"}, dir.Path()).exitCode, 0);
  ASSERT_EQ(RunBuilder({"-d", "-i", "menu.bin", "-D", "out"}, dir.Path()).exitCode, 0);
  EXPECT_EQ(
      zqtest::ReadText(dir.File("out/menu.csv")),
      "Name;Type;File;Start\n"
      "# The menu of menu.bin, dumped. Build it again with\n"
      "#   zq-builder -2 -s 128 -m <this file>\n"
      "# from the folder the dump ran in: the file names below are named from there.\n"
      "=colBack=0:colBack2=0:colBack3=0:colBorder=6:colStat=5:colEntry=5:colHelp=3:colKeyA=1:colKeyP=12:"
      "colPageA=15:colPageP=11\n"
      "!{white}Games & \"more\"\n"
      "{Pound}Alpha;ZQF;out/menu_01.zqf;RUN\n"
      "# ?first help line (in the ZQF file)\n"
      "# ?second; with a separator (in the ZQF file)\n"
      "{B}Beta;ZQF;out/menu_02.zqf;SYS $C000\n"
      "{A}Gamma;ZQF;out/menu_03.zqf;RUN\n"
      "!{lblue}Cartridges\n"
      "{ArrowUp}Rom;ZQF;out/menu_05.zqf;RESET\n"
      "F1;---;-\n");
}

// An image that cannot be opened is named with the system's reason, and no
// folder is made for it.
TEST(DumpMenu, AMissingImageIsNamedWithTheReason) {
  TempDir dir;
  RunResult dump = RunBuilder({"-d", "-i", "missing.bin", "-D", "out"}, dir.Path());
  EXPECT_EQ(dump.exitCode, 1);
  EXPECT_EQ(dump.err,
            "error opening image file: missing.bin\n"
            "missing.bin: cannot open: No such file or directory\n"
            "** error invalid image file: missing.bin\n");
  EXPECT_FALSE(zqtest::FileExists(dir.File("out")));
}

// A menu description of the user's in the dump folder is never replaced.
TEST(DumpMenu, AnExistingMenuIsKept) {
  TempDir dir;
  zqtest::WriteFile(dir.File("c64.prg"), Prg(0x0801, Pattern(300, 1)));
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\nAlpha;PRG;c64.prg\n");
  ASSERT_EQ(RunBuilder({"-m", "menu.csv"}, dir.Path()).exitCode, 0);
  RunResult dump = RunBuilder({"-d"}, dir.Path());
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.err, "menu.csv exists: the dumped menu description is not written over it\n");
  EXPECT_EQ(zqtest::ReadText(dir.File("menu.csv")), "Name;Type;File;Start\nAlpha;PRG;c64.prg\n");
  EXPECT_TRUE(zqtest::FileExists(dir.File("menu_00.zqf")));
}

}  // namespace
