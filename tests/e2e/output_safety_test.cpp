// Output files are written whole or not at all: a failed write leaves no
// partial file and no temporary file, and the user's earlier file survives.
// First the safe output file itself, then whole builds whose output fails.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/file_io.h"
#include "image/assets/embedded.h"
#include "support/test_support.h"
#include "tools/image_fixture.h"

namespace {

using zqtest::Hex;

// The embedded ZQ-1 loader's ROM: what the image holds in front of the menu.
const uint32_t kZq1Loader = static_cast<uint32_t>(zq::EmbeddedCode(zq::EmbeddedProgram::kLoaderZq1).size() - 2);

using zqtest::FileExists;
using zqtest::ReadFile;
using zqtest::ReadText;
using zqtest::TempDir;
using zqtest::WriteText;

// The names in `dir`, sorted.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// ---- the safe output file ------------------------------------------------

// A directory whose only file is the target menu.bin, holding "old image".
struct OldImage {
  TempDir dir;
  const std::string target = dir.File("menu.bin");
  OldImage() { WriteText(target, "old image"); }
  // The target is still the directory's only file, and holds `text`.
  void Expect(const std::string& text) const {
    EXPECT_EQ(ReadText(target), text);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"menu.bin"});
  }
};

TEST(OutputFile, CommitPutsTheWholeFileInPlace) {
  OldImage old;
  zq::OutputFile file;
  ASSERT_EQ(file.Open(old.target), 0);
  ASSERT_EQ(file.Write("new", 3), 0);
  ASSERT_EQ(file.Write(" image", 6), 0);
  // Until the commit the user's file is the old one.
  EXPECT_EQ(ReadText(old.target), "old image");
  ASSERT_EQ(file.Commit(), 0);
  old.Expect("new image");
}

TEST(OutputFile, FinishCompletesTheFileWithoutReplacingTheTarget) {
  OldImage old;
  {
    zq::OutputFile file;
    ASSERT_EQ(file.Open(old.target), 0);
    ASSERT_EQ(file.Write("new image", 9), 0);
    ASSERT_EQ(file.Finish(), 0);
    EXPECT_EQ(file.Stream(), nullptr);
    EXPECT_EQ(ReadText(old.target), "old image");  // finished, not yet in place
  }
  // Dropped after Finish(): the target stays, the temporary file is gone.
  old.Expect("old image");

  zq::OutputFile file;
  ASSERT_EQ(file.Open(old.target), 0);
  ASSERT_EQ(file.Write("new image", 9), 0);
  ASSERT_EQ(file.Finish(), 0);
  ASSERT_EQ(file.Commit(), 0);
  old.Expect("new image");
}

TEST(OutputFile, WithoutCommitTheTargetStaysAsItWas) {
  struct Case {
    const char* name;
    bool existed;
    bool abandonExplicitly;
  };
  const Case cases[] = {
      {"old file kept, destructor", true, false},
      {"old file kept, Abandon", true, true},
      {"no file created, destructor", false, false},
      {"no file created, Abandon", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.File("menu.crt");
    if (c.existed) WriteText(target, "earlier crt");
    {
      zq::OutputFile file;
      ASSERT_EQ(file.Open(target), 0);
      ASSERT_EQ(file.Write("partial", 7), 0);
      if (c.abandonExplicitly) file.Abandon();
    }
    if (c.existed) {
      EXPECT_EQ(ReadText(target), "earlier crt");
      EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"menu.crt"});
    } else {
      EXPECT_TRUE(Entries(dir.Path()).empty());
    }
  }
}

TEST(OutputFile, OpenFailsWhereNoFileCanBeMade) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
  const std::string cases[] = {
      dir.File("missing/menu.bin"),  // a directory that does not exist
      dir.File("sub"),               // an existing directory
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    zq::OutputFile file;
    EXPECT_NE(file.Open(path), 0);
    EXPECT_EQ(file.Stream(), nullptr);
    EXPECT_NE(file.Write("x", 1), 0);
    EXPECT_NE(file.Commit(), 0);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"sub"});
    EXPECT_TRUE(Entries(dir.File("sub")).empty());
  }
}

TEST(OutputFile, DeviceIsWrittenDirectlyAndAFullOneFails) {
  std::vector<uint8_t> block(64 * 1024, 0xA5);
  struct Case {
    const char* path;
    bool commitSucceeds;
  };
  const Case cases[] = {{"/dev/null", true}, {"/dev/full", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<std::string> before = Entries("/dev");
    zq::OutputFile file;
    ASSERT_EQ(file.Open(c.path), 0);
    bool wrote = file.Write(block.data(), block.size()) == 0;
    bool committed = file.Commit() == 0;
    EXPECT_EQ(wrote && committed, c.commitSucceeds);
    // No temporary file beside the device.
    EXPECT_EQ(Entries("/dev"), before);
  }
}

TEST(OutputFile, WriteWholeFileCodes) {
  TempDir dir;
  const std::vector<uint8_t> data = {1, 2, 3, 0, 255};
  EXPECT_EQ(zq::WriteWholeFile(dir.File("ok.bin"), data), 0);
  EXPECT_EQ(ReadFile(dir.File("ok.bin")), data);
  EXPECT_EQ(zq::WriteWholeFile(dir.File("missing/x.bin"), data), -1);
  EXPECT_EQ(zq::WriteWholeFile("/dev/full", std::vector<uint8_t>(64 * 1024, 1)), -2);
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"ok.bin"});
}

TEST(OutputFile, ModeOfNewAndReplacedFiles) {
  TempDir dir;
  mode_t saved = ::umask(022);
  // A new file gets the mode any created file gets, not a private one.
  ASSERT_EQ(zq::WriteWholeFile(dir.File("new.bin"), {1}), 0);
  EXPECT_EQ(Mode(dir.File("new.bin")), 0644u);
  // A replaced file keeps the mode the user gave it.
  WriteText(dir.File("private.bin"), "old");
  ASSERT_EQ(::chmod(dir.File("private.bin").c_str(), 0600), 0);
  ASSERT_EQ(zq::WriteWholeFile(dir.File("private.bin"), {2}), 0);
  EXPECT_EQ(Mode(dir.File("private.bin")), 0600u);
  ::umask(saved);
}

TEST(OutputFile, LinkIsFollowedNotReplaced) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0755), 0);
  WriteText(dir.File("real/menu.bin"), "old");
  ASSERT_EQ(::symlink("real/menu.bin", dir.File("menu.bin").c_str()), 0);

  ASSERT_EQ(zq::WriteWholeFile(dir.File("menu.bin"), {'n', 'e', 'w'}), 0);

  struct stat st {};
  ASSERT_EQ(::lstat(dir.File("menu.bin").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
  EXPECT_EQ(ReadText(dir.File("real/menu.bin")), "new");
  EXPECT_EQ(Entries(dir.File("real")), std::vector<std::string>{"menu.bin"});
}

// ---- whole builds whose output fails -------------------------------------

// A working directory with a menu of one program, "Alpha" (the program's
// bytes depend on `variant`, so that two builds give different images).
void WriteMenu(const TempDir& dir, uint8_t variant) {
  std::vector<uint8_t> body(300);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7 + variant);
  zqtest::WriteFile(dir.File("a.prg"), zqtest::Prg(0x0801, body));
  WriteText(dir.File("menu.csv"), "name;type;file;start\nAlpha;PRG;a.prg;RUN\n");
}

struct FailedBuild {
  const char* name;
  std::vector<std::string> args;  // after the cartridge options
  std::string err;                // the whole error stream
};

// Ways a ZQ-1 build fails while or before it writes its files.
const std::vector<FailedBuild>& FailedBuilds() {
  static const std::vector<FailedBuild> cases = {
      // The raw image is written bank by bank; the first 8K part fails.
      {"image on a full device", {"-i", "/dev/full"},
       "error creating CHIP package\nerror building menu block: -2\n"},
      // The CRT file is written last, as one stream.
      {"crt on a full device", {"-c", "/dev/full"},
       "error writing CRT file \n/dev/full: cannot write: No space left on device\nerror building menu block: -2\n"},
      // The raw image is created first, then the CRT file.
      {"crt in a missing directory", {"-c", "missing/menu.crt"},
       "error creating output file: missing/menu.crt\nmissing/menu.crt: cannot create: No such file or directory\n"
       "error building menu block: -2\n"},
      {"image in a missing directory", {"-i", "missing/menu.bin"},
       "error creating output file: missing/menu.bin\nmissing/menu.bin: cannot create: No such file or directory\n"
       "error building menu block: -2\n"},
      // The image is too big for a 16K ROM: nothing is opened at all.
      {"image too big", {"-s", "16", "-m", "big.csv"},
       "** error: image file is too big, ROM size max: $4000\n"
       "the image needs $" + Hex(kZq1Loader + 93 + 0x5000) + " bytes, $" + Hex(kZq1Loader + 93 + 0x5000 - 0x4000) +
           " more than the ZQ-1 holds\n" +
           "big.csv:2: the first entry that does not fit: Big\nit fits in 2 banks of the ZQ-1: -s 32K\n"
           "error building menu block: -2\n"},
  };
  return cases;
}

// A failed build leaves neither an output file nor a temporary file in the
// directory, and where an earlier build left its image and CRT file, both
// keep their bytes although the failed build would have written others.
TEST(OutputSafety, FailedBuildLeavesTheDirectoryAsItWas) {
  for (bool earlier : {false, true}) {
    for (const FailedBuild& c : FailedBuilds()) {
      SCOPED_TRACE(std::string(c.name) + (earlier ? ", after a build" : ", first build"));
      TempDir dir;
      WriteMenu(dir, 0);
      zqtest::WriteFile(dir.File("big.prg"), zqtest::Prg(0x0801, std::vector<uint8_t>(0x5000, 0xEA)));
      WriteText(dir.File("big.csv"), "name;type;file;start\nBig;PRG;big.prg;RUN\n");
      std::vector<uint8_t> image, crt;
      if (earlier) {
        zqtest::RunResult good = zqtest::RunBuilder({"-1"}, dir.Path());
        ASSERT_EQ(good.exitCode, 0) << good.err;
        image = ReadFile(dir.File("menu.bin"));
        crt = ReadFile(dir.File("menu.crt"));
        ASSERT_EQ(image.size(), 0x20000u);
        WriteMenu(dir, 1);
      }
      const std::vector<std::string> before = Entries(dir.Path());

      zqtest::RunResult r = zqtest::RunBuilder(c.args, dir.Path());
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(Entries(dir.Path()), before);
      if (earlier) {
        EXPECT_EQ(ReadFile(dir.File("menu.bin")), image);
        EXPECT_EQ(ReadFile(dir.File("menu.crt")), crt);
      }
    }
  }
}

TEST(OutputSafety, FailedValidationKeepsTheEarlierFiles) {
  TempDir dir;
  WriteMenu(dir, 0);
  ASSERT_EQ(zqtest::RunBuilder({"-1"}, dir.Path()).exitCode, 0);
  const std::vector<uint8_t> image = ReadFile(dir.File("menu.bin"));
  const std::vector<uint8_t> crt = ReadFile(dir.File("menu.crt"));
  ASSERT_EQ(::unlink(dir.File("a.prg").c_str()), 0);

  zqtest::RunResult r = zqtest::RunBuilder({"-1"}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "error accessing file: <a.prg>   (rc=-99)\nmenu.csv:2: cannot open a.prg: No such file or directory\n"
            "CSV-File Parser error: -6\n");
  EXPECT_EQ(ReadFile(dir.File("menu.bin")), image);
  EXPECT_EQ(ReadFile(dir.File("menu.crt")), crt);
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"menu.bin", "menu.crt", "menu.csv"}));
}

// A dump whose output file is a link to a full device: the write fails with
// the writer's message, the run ends with exit code 1, and the files after it
// are written (image dumper) or the dump ends there (file dump).
TEST(OutputSafety, FailedDumpWriteIsReported) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string link;  // in out/, pointing at /dev/full
    std::string out;   // standard output after the start banner, if any
    std::string err;
    std::vector<std::string> written;  // regular files in out/ afterwards
  };
  const Case cases[] = {
      {"image dump", {"-d", "-D", "out"}, "menu_00.zqf",
       "==== ZQ-Builder v1.16 ====\n\n----- Image Dumper -----\n"
       "+++ Writing ZQF file: out/menu_00.zqf --- (entry: Alpha)\n"
       "** error writing ZQF File. RC=-9\n"
       "+++ Writing ZQF file: out/menu_01.zqf --- (entry: Beta)\n"
       "+++ Writing menu description: out/menu.csv\n",
       "", {"menu.csv", "menu_01.zqf"}},
      {"file dump", {"-F", "game.zqf", "-D", "out"}, "GAME_00.p00",
       "####### File Dump Tool #######\n\nFile Name:          game.zqf \nDump Path:          out \n"
       "File Type:          ZQF File\n\nZQF module name:    'GAME'\n"
       "writing file:       'out/GAME_00.p00'\n",
       "error writing output file: out/GAME_00.p00\nout/GAME_00.p00: cannot write: No space left on device\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteMenu(dir, 0);
    WriteText(dir.File("menu.csv"), "name;type;file;start\nAlpha;PRG;a.prg;RUN\nBeta;PRG;a.prg;RUN\n");
    ASSERT_EQ(zqtest::RunBuilder({"-1"}, dir.Path()).exitCode, 0);
    const zqtest::image::Zqf game{.name = "GAME", .data = std::vector<uint8_t>(64, 7)};
    zqtest::WriteFile(dir.File("game.zqf"), zqtest::image::ZqfBytes(game));
    ASSERT_EQ(::mkdir(dir.File("out").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("/dev/full", dir.File("out/" + c.link).c_str()), 0);

    zqtest::RunResult r = zqtest::RunBuilder(c.args, dir.Path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    std::vector<std::string> names = c.written;
    names.push_back(c.link);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Entries(dir.File("out")), names);  // no temporary file left
    struct stat st {};
    ASSERT_EQ(::lstat(dir.File("out/" + c.link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
  }
}

// After a build the image is read back for the report's warnings: from a
// device that reads without end (the image went to /dev/zero) only as much
// as the largest image, which then gives no warning.
TEST(OutputSafety, ImageReadBackFromADeviceIsBounded) {
  TempDir dir;
  WriteMenu(dir, 0);
  zqtest::RunResult r = zqtest::RunBuilder({"-1", "-i", "/dev/zero"}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(dir.File("menu.crt")).size(), 64u + 16u * (16u + 0x2000u));
}

TEST(OutputSafety, SuccessfulBuildReplacesBothFilesWhole) {
  TempDir dir;
  WriteText(dir.File("menu.bin"), "an old and much shorter image");
  WriteText(dir.File("menu.crt"), "an old crt");
  WriteMenu(dir, 0);
  zqtest::RunResult r = zqtest::RunBuilder({"-1"}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // ZQ-1: 8 banks of 16K; the CRT file holds them as 16 CHIP packets of 8K.
  EXPECT_EQ(ReadFile(dir.File("menu.bin")).size(), 0x20000u);
  EXPECT_EQ(ReadFile(dir.File("menu.crt")).size(), 64u + 16u * (16u + 0x2000u));
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"a.prg", "menu.bin", "menu.crt", "menu.csv"}));
}

}  // namespace
