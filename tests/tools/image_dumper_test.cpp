/*
 * Builds menu images with the fixture, runs ImageDump on them in-process and compares the
 * messages, the return code and the resulting files. Dumping turns each program entry into one ZQF
 * file and adds a menu.csv for the whole image. Mode 1 names the files by entry number, mode 2
 * adds a cleaned form of the entry name. Expected ZQF files come from the fixture's own ZqfBytes,
 * so the dumper's bytes are checked against an independent builder.
 */
#include "tools/image_dumper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/verbosity.h"
#include "image_fixture.h"
#include "support/test_support.h"

namespace zq {
namespace {

using namespace zqtest::image;

using zqtest::Captured;

Captured Dump(const std::string& image, const std::optional<std::string>& dir, int mode) {
  return zqtest::CaptureOutput([&] { return ImageDump(image, dir, mode); });
}

// Returns paths relative to `dir`, subfolders included. The set makes the comparison independent
// of the order in which the file system lists them.
std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    names.insert(std::filesystem::relative(e.path(), dir).string());
  return names;
}

// Creates `out` before each test, so that tests which expect no files can still list it.
class ImageDumperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVerbosity(0);
    std::filesystem::create_directory(out);
  }
  void TearDown() override { SetVerbosity(0); }

  // Three entries: a program with help lines, a text line, a SYS program.
  Image Menu() {
    Image img;
    // The text line stands between the programs on purpose: it uses up number 01 without producing
    // a file. The image is returned by value, so a test can change its entries freely.
    img.pages = {{alpha, Entry{.name = "-- text --"}, beta}};
    return img;
  }

  zqtest::TempDir dir;
  // Initialised from `dir`, which therefore has to be declared first.
  std::string out = dir.File("out");
  Entry alpha{.name = "Alpha", .help = {"Press Fire", "up/down [x]"}, .program = Pattern(100, 1),
              .config = 0x40, .confReg = 0x40};
  // Sets load address, start mode, start address and load mode away from their defaults, so a
  // field lost on the way from record to ZQF file shows up in the byte comparison.
  Entry beta{.name = "Beta", .program = Pattern(40, 2), .loadAddr = 0xC000, .startMode = 3, .startAddr = 0xC003,
             .loadMode = 3};
};

TEST_F(ImageDumperTest, NumberedDumpWritesOneZqfFilePerProgram) {
  const std::string image = dir.File("menu.bin");
  zqtest::WriteFile(image, Build(Menu()).bytes);
  for (const std::string& dumpDir : {out, out + "/"}) {
    // Empties the folder between the two spellings of its path; otherwise the files of the first
    // round could hide a failure in the second.
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    Captured c = Dump(image, dumpDir, 1);
    EXPECT_EQ(c.rc, 0) << c.out << c.err;
    EXPECT_EQ(c.out, "\n----- Image Dumper -----\n"
                     "+++ Writing ZQF file: " + out + "/menu_00.zqf --- (entry: Alpha)\n"
                     "+++ Writing ZQF file: " + out + "/menu_02.zqf --- (entry: Beta)\n"
                     "+++ Writing menu description: " + out + "/menu.csv\n");
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(Listing(out), (std::set<std::string>{"menu.csv", "menu_00.zqf", "menu_02.zqf"}));
    // Help lines come back in ASCII, as the menu description had them.
    EXPECT_EQ(zqtest::ReadFile(out + "/menu_00.zqf"),
              ZqfBytes(Zqf{.name = "Alpha", .help = {"Press Fire", "up/down [x]"}, .config = 0x40, .data = alpha.program}));
    EXPECT_EQ(zqtest::ReadFile(out + "/menu_02.zqf"),
              ZqfBytes(Zqf{.name = "Beta", .startMode = 3, .startAddr = 0xC003, .loadAddr = 0xC000, .loadMode = 3,
                           .data = beta.program}));
  }
}

// Blanks become underscores; slashes, backslashes, `?` and `*` become dashes; a name of two dots
// becomes two underscores. Only the last extension of the image name is dropped, so `my.menu.bin`
// gives the prefix `my.menu`.
TEST_F(ImageDumperTest, NamedDumpKeepsEveryFileInsideTheDirectory) {
  Image img;
  img.pages = {{Entry{.name = "Space Game?", .program = Pattern(20, 1)},
                Entry{.name = "../../evil*", .program = Pattern(20, 2)},
                Entry{.name = "a\\b/c", .program = Pattern(20, 3)},
                Entry{.name = "..", .program = Pattern(20, 4)},
                Entry{.name = "   ", .program = Pattern(20, 5)}}};
  const std::string image = dir.File("my.menu.bin");
  zqtest::WriteFile(image, Build(img).bytes);
  Captured c = Dump(image, out, 2);
  EXPECT_EQ(c.rc, 0) << c.out << c.err;
  const std::vector<std::string> names = {"my.menu_00-Space_Game-.zqf", "my.menu_01-..-..-evil-.zqf",
                                          "my.menu_02-a-b-c.zqf", "my.menu_03-__.zqf", "my.menu_04-___.zqf"};
  std::string expected = "\n----- Image Dumper -----\n";
  for (const std::string& n : names) expected += "+++ Writing ZQF file: " + out + "/" + n + " \n";
  expected += "+++ Writing menu description: " + out + "/menu.csv\n";
  EXPECT_EQ(c.out, expected);
  std::set<std::string> written(names.begin(), names.end());
  written.insert("menu.csv");
  EXPECT_EQ(Listing(out), written);
  // Lists the parent as well, where a name that climbed out of `out` would show up.
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"my.menu.bin", "out", "out/" + names[0], "out/" + names[1],
                                                         "out/" + names[2], "out/" + names[3], "out/" + names[4],
                                                         "out/menu.csv"}));
}

// One failing entry must not stop the others: Beta and the menu description are still written,
// while the return code stays at -11.
TEST_F(ImageDumperTest, FailingEntriesAreReportedAndTheOthersWritten) {
  Image img = Menu();
  img.pages[0][0].program = Pattern(15, 1);  // too short for a package
  // A fourth program at the very end of the image, whose record then claims
  // more bytes than there are.
  img.pages[0].push_back(Entry{.name = "Far", .program = Pattern(16, 3), .at = 0x4000 - 16});
  zqtest::image::Built built = Build(img);
  // The image must stay at exactly one 16K bank; in a longer one the extra bytes that Far claims
  // would exist and its read would succeed.
  ASSERT_EQ(built.bytes.size(), 0x4000u);
  // Changes the low byte of the record's size field from 16 to 32. The program starts at 0x3FF0,
  // so the read would end at 0x4010, 16 bytes past the image.
  built.bytes[built.recordOffsets[3] + 2] = 32;
  const std::string image = dir.File("menu.bin");
  zqtest::WriteFile(image, built.bytes);

  Captured c = Dump(image, out, 1);
  EXPECT_EQ(c.rc, -11);
  EXPECT_EQ(c.out, "\n----- Image Dumper -----\n"
                   "+++ Writing ZQF file: " + out + "/menu_00.zqf --- (entry: Alpha)\n"
                   "** error creating CHIP packet. RC=-2\n"
                   "+++ Writing ZQF file: " + out + "/menu_02.zqf --- (entry: Beta)\n"
                   "+++ Writing ZQF file: " + out + "/menu_03.zqf --- (entry: Far)\n"
                   "** error reading program from bank buffer. rc=-2, bank=0, offs=3FF0\n"
                   "+++ Writing menu description: " + out + "/menu.csv\n");
  EXPECT_EQ(Listing(out), (std::set<std::string>{"menu.csv", "menu_02.zqf"}));

  // A folder that is missing is made; one that cannot be made (below a
  // file) is said so, and nothing is written.
  c = Dump(image, dir.File("made"), 1);
  EXPECT_EQ(Listing(dir.File("made")), (std::set<std::string>{"menu.csv", "menu_02.zqf"}));
  c = Dump(image, image + "/out", 1);
  EXPECT_EQ(c.rc, -14);
  EXPECT_EQ(c.out, "\n----- Image Dumper -----\n");
  EXPECT_EQ(c.err, image + "/out: cannot create the dump folder: Not a directory\n");
}

TEST_F(ImageDumperTest, UnreadableImageWritesNothing) {
  const std::string image = dir.File("menu.bin");
  // The same size as the valid images above, so the content and not the length makes it
  // unreadable. Not even a menu description may be left behind.
  zqtest::WriteFile(image, zqtest::Filled(16384, 0));
  Captured c = Dump(image, out, 1);
  EXPECT_EQ(c.rc, -87);
  EXPECT_EQ(c.out, "\n----- Image Dumper -----\n");
  EXPECT_EQ(c.err, "error opening image file: " + image + "\n** error invalid image file: " + image + "\n");
  EXPECT_TRUE(Listing(out).empty());
}

// The hardware type has to come from each entry and not from the cartridge, which is the same for
// both.
TEST_F(ImageDumperTest, C128EntriesKeepTheirOwnHardwareType) {
  Image img;
  img.cartType = 22;  // ZQ-2 128
  img.c128Header = true;
  img.pages = {{Entry{.name = "c64 mode", .program = Pattern(20, 1), .hardware = 0x40},
                Entry{.name = "c128 mode", .program = Pattern(20, 2), .loadAddr = 0x1C01, .hardware = 0x80}}};
  const std::string image = dir.File("menu.bin");
  zqtest::WriteFile(image, Build(img).bytes);
  Captured c = Dump(image, out, 1);
  // Stops here on failure, because the lines below index into the dumped files.
  ASSERT_EQ(c.rc, 0) << c.out;
  // Offset 26 follows the 16-byte signature, header length, two version bytes, package count,
  // start mode, start address, help count and config. The entry values 0x40 and 0x80 are 64 and
  // 128 in decimal.
  EXPECT_EQ(zqtest::ReadFile(out + "/menu_00.zqf")[26], 64);
  EXPECT_EQ(zqtest::ReadFile(out + "/menu_01.zqf")[26], 128);
}

}  // namespace
}  // namespace zq
