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

#include "driver/file_io.h"
#include "support/test_support.h"

namespace {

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

TEST(OutputFile, CommitPutsTheWholeFileInPlace) {
  TempDir dir;
  const std::string target = dir.File("menu.bin");
  WriteText(target, "old image");

  zq::OutputFile file;
  ASSERT_EQ(file.Open(target), 0);
  ASSERT_EQ(file.Write("new", 3), 0);
  ASSERT_EQ(file.Write(" image", 6), 0);
  // Until the commit the user's file is the old one.
  EXPECT_EQ(ReadText(target), "old image");
  ASSERT_EQ(file.Commit(), 0);

  EXPECT_EQ(ReadText(target), "new image");
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"menu.bin"});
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

}  // namespace
