// Reading outside files with a bound: a regular file larger than the
// bound is refused before it is read, endless and slow sources are read up
// to the bound and refused, a FIFO without a writer reads as empty.
#include "core/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "support/test_support.h"

namespace zq {
namespace {

TEST(ReadFileAtMost, TakesUpToTheBoundAndRefusesMore) {
  zqtest::TempDir dir;
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  zqtest::WriteFile(dir.File("five"), bytes);
  std::vector<uint8_t> out;
  EXPECT_EQ(ReadFileAtMost(dir.File("five"), 5, out), 0);
  EXPECT_EQ(out, bytes);
  out = {9};
  EXPECT_EQ(ReadFileAtMost(dir.File("five"), 4, out), kFileTooLarge);
  EXPECT_EQ(out, std::vector<uint8_t>{9});  // untouched
  EXPECT_EQ(ReadFileAtMost("/dev/zero", 1000, out), kFileTooLarge);
  EXPECT_EQ(ReadFileAtMost(dir.File("none"), 1000, out), -99);
  EXPECT_EQ(ReadFileAtMost(dir.Path(), 1000, out), -99);  // a directory
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadFileAtMost(dir.File("fifo"), 1000, out), 0);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace zq
