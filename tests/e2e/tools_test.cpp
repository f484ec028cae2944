// The inspection tools through the real executable: an image built by the
// builder dumped into ZQF files and built again from them, the file tool's
// conversions into the working directory, and the exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/image_fixture.h"

namespace {

using zqtest::image::Pattern;
using zqtest::image::Zqf;
using zqtest::image::ZqfBytes;

uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// An entry record of a built image, found by walking the first page from the
// loader's page-header pointer (C64 loader header: pointer at ROM offset 14).
struct Record {
  std::vector<uint8_t> bytes;
  uint32_t imageOffset;  // of the program, for 16 KB banks
};

std::vector<Record> Records(const std::vector<uint8_t>& image) {
  std::vector<Record> out;
  size_t at = Word(image, 14) - 0x8000;
  const size_t entries = image[at + 4];
  at += 67;
  for (size_t i = 0; i < entries; ++i) {
    std::vector<uint8_t> r(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + image[at]));
    out.push_back({r, r[9] * 0x4000u + Word(r, 10)});
    at += r[0];
  }
  return out;
}

class ToolsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zqtest::WriteFile(dir.File("gamma.prg"), gamma);
    zqtest::WriteFile(dir.File("rom8k.bin"), rom);
    zqtest::WriteFile(dir.File("delta.prg"), delta);
  }
  std::string Path(const std::string& name) const { return dir.File(name); }

  zqtest::TempDir dir;
  const std::vector<uint8_t> gamma = zqtest::Prg(0x0801, Pattern(300, 1));
  const std::vector<uint8_t> rom = Pattern(0x2000, 2);
  const std::vector<uint8_t> delta = zqtest::Prg(0x0801, Pattern(0x500, 3));
};

TEST_F(ToolsE2eTest, DumpedEntriesBuildTheSameImageAgain) {
  zqtest::WriteText(Path("menu.csv"),
                    "Name;Type;File;Start\n"
                    "Gamma;PRG;gamma.prg;RUN\n"
                    "?Press Fire\n"
                    "?use [joy] #2 @home\n"
                    "!-- Text Line --\n"
                    "Rom Game;8K;rom8k.bin;ROM\n"
                    "Delta;PRG;delta.prg;SYS 2064\n");
  zqtest::RunResult r = zqtest::RunBuilder({"-m", "menu"}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<uint8_t> image = zqtest::ReadFile(Path("menu.bin"));
  ASSERT_EQ(image.size(), 0x20000u);
  const std::vector<Record> records = Records(image);
  ASSERT_EQ(records.size(), 4u);

  // -d and -e give one ZQF file per program, numbered by the entry index.
  std::filesystem::create_directory(Path("out"));
  std::filesystem::create_directory(Path("named"));
  r = zqtest::RunBuilder({"-d", "-D", "out"}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "==== ZQ-Builder v1.16 ====\n"
                   "\n----- Image Dumper -----\n"
                   "+++ Writing ZQF file: out/menu_00.zqf --- (entry: Gamma)\n"
                   "+++ Writing ZQF file: out/menu_02.zqf --- (entry: Rom Game)\n"
                   "+++ Writing ZQF file: out/menu_03.zqf --- (entry: Delta)\n"
                   "+++ Writing menu description: out/menu.csv\n");
  r = zqtest::RunBuilder({"-e", "-D", "named/"}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Listing(Path("out")),
            (std::set<std::string>{"menu.csv", "menu_00.zqf", "menu_02.zqf", "menu_03.zqf"}));
  EXPECT_EQ(Listing(Path("named")),
            (std::set<std::string>{"menu.csv", "menu_00-Gamma.zqf", "menu_02-Rom_Game.zqf", "menu_03-Delta.zqf"}));

  // Each file holds what the entry record and the program bytes say.
  struct Expect {
    const char* numbered;
    const char* named;
    size_t record;
    std::string name;
    std::vector<std::string> help;
    std::vector<uint8_t> program;
    uint16_t loadAddr;
    uint8_t startMode, loadMode;
    uint16_t startAddr;
  } expects[] = {
      {"menu_00.zqf", "menu_00-Gamma.zqf", 0, "Gamma", {"Press Fire", "use [joy] #2 @home"},
       std::vector<uint8_t>(gamma.begin() + 2, gamma.end()), 0x0801, 2, 1, 0},
      {"menu_02.zqf", "menu_02-Rom_Game.zqf", 2, "Rom Game", {}, rom, 0x8000, 1, 3, 0},
      {"menu_03.zqf", "menu_03-Delta.zqf", 3, "Delta", {}, std::vector<uint8_t>(delta.begin() + 2, delta.end()),
       0x0801, 3, 1, 2064},
  };
  for (const Expect& e : expects) {
    const Record& rec = records[e.record];
    EXPECT_EQ(rec.bytes[6], e.startMode) << e.name;
    EXPECT_EQ(rec.bytes[13], e.loadMode) << e.name;
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + rec.imageOffset, image.begin() + rec.imageOffset + e.program.size()),
              e.program)
        << e.name;
    const std::vector<uint8_t> zqf = ZqfBytes(Zqf{.name = e.name, .help = e.help, .startMode = e.startMode,
                                                  .startAddr = e.startAddr, .config = rec.bytes[14],
                                                  .loadAddr = e.loadAddr, .loadMode = e.loadMode,
                                                  .data = e.program});
    EXPECT_EQ(zqtest::ReadFile(Path("out/") + e.numbered), zqf) << e.name;
    EXPECT_EQ(zqtest::ReadFile(Path("named/") + e.named), zqf) << e.name;
  }
  EXPECT_EQ(records[2].imageOffset, 0x4000u);  // a ROM program starts a bank

  // A menu naming the dumped files builds the same image again.
  std::filesystem::rename(Path("menu.bin"), Path("first.bin"));
  zqtest::WriteText(Path("menu.csv"),
                    "Name;Type;File;Start\n"
                    "-;ZQF;out/menu_00.zqf\n"
                    "!-- Text Line --\n"
                    "-;ZQF;out/menu_02.zqf\n"
                    "-;ZQF;out/menu_03.zqf\n");
  r = zqtest::RunBuilder({"-m", "menu"}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::vector<uint8_t> again = zqtest::ReadFile(Path("menu.bin"));
  ASSERT_EQ(again.size(), image.size());
  // The help lines the ZQF files bring set the page header's help-line flag
  // (byte 8) as the "?" rows did, so the whole image is the same.
  const size_t helpFlag = Word(image, 14) - 0x8000 + 8;
  EXPECT_EQ(again[helpFlag], 1);
  EXPECT_TRUE(again == image);
}

TEST_F(ToolsE2eTest, MegaBitProgramsAcrossTheBankHoleAndTailDumpWhole) {
  // Four 12 KB programs from $09F8 on: the second runs over the hole at
  // $5700-$57FF of bank 0, the third over the unusable tail $7F00-$7FFF.
  std::string csv = "Name;Type;File;Start\n";
  std::vector<std::vector<uint8_t>> programs;
  for (int i = 0; i < 4; ++i) {
    programs.push_back(Pattern(0x3000, static_cast<uint8_t>(40 + i)));
    const std::string name = std::string(1, static_cast<char>('a' + i)) + ".prg";
    zqtest::WriteFile(Path(name), zqtest::Prg(0x1C01, programs.back()));
    csv += "P" + std::to_string(i) + ";PRG;" + name + ";RUN\n";
  }
  zqtest::WriteText(Path("menu.csv"), csv);
  zqtest::RunResult r = zqtest::RunBuilder({"--c128", "--MegaBit", "-m", "menu"}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::filesystem::create_directory(Path("out"));
  r = zqtest::RunBuilder({"--c128", "--MegaBit", "-d", "-D", "out"}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  for (int i = 0; i < 4; ++i) {
    const std::vector<uint8_t> zqf = zqtest::ReadFile(Path("out/menu_0" + std::to_string(i) + ".zqf"));
    ASSERT_GT(zqf.size(), 0x3000u) << i;
    EXPECT_TRUE(std::vector<uint8_t>(zqf.end() - 0x3000, zqf.end()) == programs[i]) << "program " << i;
  }
}

TEST_F(ToolsE2eTest, EntryNamesCannotLeadTheDumpOutOfItsDirectory) {
  zqtest::WriteText(Path("menu.csv"),
                    "Name;Type;File;Start\n"
                    "../../evil;PRG;gamma.prg;RUN\n"
                    "..;PRG;delta.prg;RUN\n");
  ASSERT_EQ(zqtest::RunBuilder({"-m", "menu"}, dir.Path()).exitCode, 0);
  std::filesystem::create_directories(Path("a/b"));
  zqtest::RunResult r = zqtest::RunBuilder({"-e", "-D", "a/b", "-i", "menu.bin"}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(Listing(Path("a/b")), (std::set<std::string>{"menu.csv", "menu_00-..-..-evil.zqf", "menu_01-__.zqf"}));
  EXPECT_EQ(Listing(Path("a")), (std::set<std::string>{"b"}));
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"a", "delta.prg", "gamma.prg", "menu.bin", "menu.crt",
                                                         "menu.csv", "rom8k.bin"}));
}

TEST_F(ToolsE2eTest, FileDumpWritesIntoTheWorkingDirectoryOrTheDumpDirectory) {
  const std::vector<uint8_t> data = Pattern(64, 9);
  struct Case {
    uint8_t loadMode;
    std::vector<std::string> dumpArgs;
    std::string dirPart;
    std::vector<std::string> files;
  } cases[] = {
      {1, {}, "", {"GAME_00.p00", "GAME_00.prg"}},
      {3, {}, "", {"GAME_00.bin", "GAME_00.crt"}},
      {1, {"-D", "out"}, "out/", {"GAME_00.p00", "GAME_00.prg"}},
      {3, {"-D", "out/"}, "out/", {"GAME_00.bin", "GAME_00.crt"}},
  };
  for (const Case& c : cases) {
    zqtest::TempDir work;
    std::filesystem::create_directory(work.File("out"));
    zqtest::WriteFile(work.File("game.zqf"), ZqfBytes(Zqf{.name = "GAME", .loadMode = c.loadMode, .data = data}));
    std::vector<std::string> args = {"-F", "game.zqf"};
    args.insert(args.end(), c.dumpArgs.begin(), c.dumpArgs.end());
    zqtest::RunResult r = zqtest::RunBuilder(args, work.Path());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string expected = "####### File Dump Tool #######\n\nFile Name:          game.zqf \n";
    if (!c.dumpArgs.empty()) expected += "Dump Path:          " + c.dumpArgs[1] + " \n";
    expected += "File Type:          ZQF File\n\nZQF module name:    'GAME'\n";
    for (const std::string& f : c.files) {
      expected += "writing file:       '" + c.dirPart + f + "'\n";
      EXPECT_TRUE(zqtest::FileExists(work.File(c.dirPart + f))) << f;
    }
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(zqtest::ReadFile(work.File(c.dirPart + c.files[0])).size(), c.loadMode == 1 ? 26u + 2 + 64 : 64u);
  }
}

TEST_F(ToolsE2eTest, ToolsEndWithExitCodeOneAfterAReportedFailure) {
  zqtest::WriteFile(Path("bad.zqf"), ZqfBytes(Zqf{.name = "X", .data = Pattern(20, 1), .packageCount = 3}));
  zqtest::WriteFile(Path("plain.prg"), gamma);
  zqtest::WriteFile(Path("zero.bin"), zqtest::Filled(16384, 0));
  zqtest::WriteFile(Path("good.zqf"), ZqfBytes(Zqf{.name = "GOOD", .data = Pattern(20, 2)}));
  // good.bin: one program; tiny.bin: first a program of 15 bytes (the shortest file the
  // builder takes), too short for a ZQF package, then that one.
  zqtest::WriteFile(Path("tiny.prg"), zqtest::Prg(0x0801, Pattern(15, 4)));
  const std::string gammaRow = "Gamma;PRG;gamma.prg;RUN\n";
  zqtest::WriteText(Path("good.csv"), "Name;Type;File;Start\n" + gammaRow);
  zqtest::WriteText(Path("tiny.csv"), "Name;Type;File;Start\nTiny;PRG;tiny.prg;RUN\n" + gammaRow);
  ASSERT_EQ(zqtest::RunBuilder({"-m", "good"}, dir.Path()).exitCode, 0);
  ASSERT_EQ(zqtest::RunBuilder({"-m", "tiny"}, dir.Path()).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"-f", "missing.zqf"}, 1},
      {{"-f", "bad.zqf"}, 1},
      {{"-F", "bad.zqf"}, 1},
      {{"-f", "plain.prg"}, 0},  // an unknown kind is an answer
      {{"-d", "-i", "zero.bin"}, 1},
      {{"-d", "-i", "missing.bin"}, 1},
      {{"-d", "-i", "good.bin"}, 0},
      {{"-d", "-i", "good.bin", "-D", "made"}, 0},      // the folder is made
      {{"-d", "-i", "good.bin", "-D", "good.csv/x"}, 1},  // the folder cannot be made
      {{"-d", "-i", "tiny.bin"}, 1},                   // an entry that cannot be dumped
      {{"-F", "good.zqf"}, 0},
      {{"-F", "good.zqf", "-D", "made2"}, 0},           // the folder is made
      {{"-F", "good.zqf", "-D", "good.csv/x"}, 1},      // the folder cannot be made
  };
  for (const Case& c : cases) {
    zqtest::RunResult r = zqtest::RunBuilder(c.args, dir.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << c.args[1] << "\n" << r.out << r.err;
  }
  // The entry after the one that could not be dumped is written all the same.
  EXPECT_TRUE(zqtest::FileExists(Path("tiny_01.zqf")));
  EXPECT_FALSE(zqtest::FileExists(Path("tiny_00.zqf")));
}

// The tools read at most the largest image file (2 MiB raw, as a CRT file
// 256 packets of 8K behind the 64-byte header) and never wait on a FIFO: a
// file one byte larger than the largest raw image, endless input and a FIFO
// without a writer (read as an empty file) end at once.
TEST_F(ToolsE2eTest, InputLargerThanAnyImageIsRefusedUnread) {
  zqtest::WriteText(Path("good.csv"), "Name;Type;File;Start\nGamma;PRG;gamma.prg;RUN\n");
  ASSERT_EQ(zqtest::RunBuilder({"-m", "good"}, dir.Path()).exitCode, 0);
  std::filesystem::copy_file(Path("good.bin"), Path("big.bin"));
  std::filesystem::resize_file(Path("big.bin"), 0x200000 + 1);
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  auto tooLarge = [](const std::string& file) {
    return file + ": larger than any image (" + std::to_string(0x200000) + " bytes, " +
           std::to_string(64 + 256 * (16 + 0x2000)) + " as a CRT file)\n";
  };
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  std::vector<Case> cases;
  for (const std::string file : {"big.bin", "/dev/zero"}) {
    cases.push_back({{"-f", file}, 1, "error reading file: " + file + "\n" + tooLarge(file)});
    cases.push_back({{"-F", file}, 1, "error reading file: " + file + "\n" + tooLarge(file)});
    for (const char* dump : {"-d", "-e"})
      cases.push_back({{dump, "-i", file}, 1, tooLarge(file) + "** error invalid image file: " + file + "\n"});
  }
  cases.push_back({{"-f", "fifo"}, 0, ""});  // nothing to show, as for an empty file
  cases.push_back({{"-d", "-i", "fifo"}, 1, "error opening image file: fifo\n** error invalid image file: fifo\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    zqtest::RunResult r = zqtest::RunBuilder(c.args, dir.Path());
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
