/*
 * Tables of inputs and expected results check three string helpers that build output paths, each
 * on its own.
 */
#include "tools/tool_paths.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

// An empty directory stays empty, since a lone "/" would mean the root; a trailing slash of either
// kind counts as the separator.
TEST(ToolPathsTest, DirectoryPrefixAddsOneSeparator) {
  struct Case {
    std::string dir, prefix;
  } cases[] = {
      {"", ""}, {"out", "out/"}, {"out/", "out/"}, {"out\\", "out\\"}, {"/a/b", "/a/b/"}, {"/", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryPrefix(c.dir), c.prefix) << c.dir;
}

// Only a dot after the last separator starts an extension, so "dir.x/menu" gives "menu".
TEST(ToolPathsTest, ImageBaseNameCutsDirectoryAndExtension) {
  struct Case {
    std::string file, base;
  } cases[] = {
      {"menu.bin", "menu"},       {"my.menu.bin", "my.menu"},   {"menu", "menu"},
      {"C:\\roms\\menu.bin", "menu"}, {"dir/sub/menu.bin", "menu"}, {"dir.x/menu", "menu"},
      {"dir/", ""},               {".bin", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageBaseName(c.file), c.base) << c.file;
}

// "." and ".." name directories, so their dots are replaced, while "..." stays as it is.
TEST(ToolPathsTest, SafeNamePartNeverLeavesTheDirectory) {
  struct Case {
    std::string name, safe;
  } cases[] = {
      {"GAME", "GAME"}, {"../x", "..-x"}, {"a/b\\c", "a-b-c"}, {".", "_"}, {"..", "__"},
      {"...", "..."},   {"/", "-"},       {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeNamePart(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace zq
