/*
 * Runs FileTool in-process on small files built byte by byte and compares its printed text, error
 * text, return code and written files with exact expectations. A test creates its input through
 * the fixture's temporary directory, passes the path to RunTool, and puts Banner in front of the
 * lines it expects. Mode 1 prints the fields of a file; mode 2 converts the packages of a ZQF file
 * into separate files and prints the same fields as mode 1 for the other kinds tried here. Since
 * whole outputs are compared, a changed blank, line or order in the tool's text fails these tests.
 */
#include "tools/file_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "core/verbosity.h"
#include "image_fixture.h"
#include "support/test_support.h"

namespace zq {
namespace {

using namespace zqtest::image;

using zqtest::Captured;

// Passes `std::nullopt` for `dir` when no dump folder is wanted. The tool's return value comes
// back as `rc`, next to the captured `out` and `err`.
Captured RunTool(const std::string& file, const std::optional<std::string>& dir, int mode) {
  return zqtest::CaptureOutput([&] { return FileTool(file, dir, mode); });
}

// `format` must contain exactly one conversion that takes an unsigned value. The result is cut at
// 63 characters, which the short report lines used here stay well below.
std::string Hex(const char* format, unsigned value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Builds a CRT file with a 64-byte header and one CHIP packet. Multi-byte fields are stored high
// byte first, unlike the low-byte-first fields of the ZQF and image builders. With 0x2000 bytes of
// chip data the file is 64 + 16 + 8192 = 8272 bytes long.
std::vector<uint8_t> CrtFile(const std::string& name, uint8_t exrom, uint8_t game, const std::vector<uint8_t>& chip,
                             uint16_t chipType, uint16_t loadAddr) {
  std::vector<uint8_t> b;
  zqtest::image::Append(b, "C64 CARTRIDGE   ");
  b.insert(b.end(), {0, 0, 0, 0x40, 0x01, 0x00, 0, 0, exrom, game, 0});
  // Pads the fixed fields to 32 bytes, because the name has to start at offset 32.
  b.resize(32, 0);
  zqtest::image::Append(b, name);
  // Fills the name field with zeros up to offset 64, where the packet begins; a name longer than
  // 32 characters would be cut here.
  b.resize(64, 0);
  zqtest::image::Append(b, "CHIP");
  // The packet length counts its own 16-byte header, so 0x2000 data bytes give 0x2010. The plain
  // data size is stored separately at the end of the packet header.
  const uint32_t length = static_cast<uint32_t>(chip.size() + 16);
  b.insert(b.end(), {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                     static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), static_cast<uint8_t>(chipType >> 8),
                     static_cast<uint8_t>(chipType), 0, 0, static_cast<uint8_t>(loadAddr >> 8),
                     static_cast<uint8_t>(loadAddr), static_cast<uint8_t>(chip.size() >> 8),
                     static_cast<uint8_t>(chip.size())});
  b.insert(b.end(), chip.begin(), chip.end());
  return b;
}

// Gives each test its own temporary directory. Verbosity is set by a free function and so outlives
// the fixture object; it is put to 0 on both sides of a test to keep extra output out of the exact
// comparisons.
class FileToolTest : public ::testing::Test {
 protected:
  void SetUp() override { SetVerbosity(0); }
  void TearDown() override { SetVerbosity(0); }

  // Returns the full path because the tool prints the path it was given, and the expected text
  // must contain the same string.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    zqtest::WriteFile(dir.File(name), bytes);
    return dir.File(name);
  }
  // The lines the tool prints before it looks at the content; they are expected even for a missing
  // or an empty file. The blank before the last line break is part of the output.
  std::string Banner(const std::string& file, const char* mode = "Info") {
    return std::string("####### File ") + mode + " Tool #######\n\nFile Name:          " + file + " \n";
  }

  zqtest::TempDir dir;
};

// Checks that entry numbers run on across pages: Beta is alone on the second page but has index 2,
// because the text line counts too. The general block is expected to describe the last page, hence
// its offset and an entry count of 1.
TEST_F(FileToolTest, ImageInfoListsTheEntriesOfAllPages) {
  Image img;
  // Puts a browser record between the header and the entries of both pages. The entry count in the
  // page header leaves that record out.
  img.browser = true;
  img.pages = {{Entry{.name = "Alpha", .program = Pattern(100, 1), .startMode = 3, .startAddr = 0xC003},
                Entry{.name = "-- text line --"}},
               {Entry{.name = "Beta", .program = Pattern(0x40, 2), .loadAddr = 0x8000, .startMode = 1,
                      .loadMode = 3}}};
  zqtest::image::Built built = Build(img);
  const std::string file = Write("menu.bin", built.bytes);
  Captured c = RunTool(file, std::nullopt, 1);
  EXPECT_EQ(c.rc, 0) << c.err;
  EXPECT_EQ(c.err, "");
  const uint32_t page2 = built.pageOffsets[1];
  // `programOffsets` has a slot for text lines as well, so Beta is at 2 and not at 1. Both
  // programs lie in bank 0, which is why file offset and image offset are the same number below.
  const uint32_t a = built.programOffsets[0], b = built.programOffsets[2];
  EXPECT_EQ(c.out, Banner(file) +
                       "File Type:          ZQ Image \n\n"
                       "Image size:         $4000\n"
                       "Image bank size:    $4000\n"
                       "Image bank order:   0\n"
                       "Image type:         zq-1\n"
                       "ZQ-builder version: V1.16\n" +
                       Hex("Offset magic:       $%X\n", page2) + Hex("Offset entry 0:     $%X\n", page2 + 67) +
                       "Filesystem version: 1\n"
                       "Has internal FB:    1\n"
                       "Count menu entries  1\n"
                       "\n"
                       "Entry name:         'Alpha'\n"
                       "Entry index:        0\n"
                       "Entry type:         Program\n"
                       "Hardware type:      64\n"
                       "File bank:          0\n" +
                       Hex("File offset:        $%X\n", a) + "File size:          $64\n" +
                       Hex("Image offset:       $%X\n", a) +
                       "Start mode:         3  (SYS)\n"
                       "Start address:      $C003\n"
                       "Load mode:          1  (C64 RAM)\n"
                       "Load address:       $0801\n"
                       "\n"
                       "Entry name:         '-- text line --'\n"
                       "Entry index:        1\n"
                       "Entry type:         Textline\n"
                       "\n"
                       "Entry name:         'Beta'\n"
                       "Entry index:        2\n"
                       "Entry type:         Program\n"
                       "Hardware type:      64\n"
                       "File bank:          0\n" +
                       Hex("File offset:        $%X\n", b) + "File size:          $40\n" +
                       Hex("Image offset:       $%X\n", b) +
                       "Start mode:         1  (RESET)\n"
                       "Load mode:          3  (ZQ ROM)\n"
                       "Load address:       $8000\n");
}

TEST_F(FileToolTest, FilesOfEachKindShowTheirFields) {
  // A P00 header is 26 bytes: the signature with its zero, then the name from offset 8. The load
  // address follows low byte first, so 0x01, 0x08 reads as $0801.
  std::vector<uint8_t> p00 = {'C', '6', '4', 'F', 'i', 'l', 'e', 0, 'H', 'E', 'L', 'L', 'O'};
  p00.resize(26, 0);
  p00.insert(p00.end(), {0x01, 0x08, 0x0B, 0x08});
  // The second ZQF case announces no packages although ZqfBytes still appends one, so the report
  // has to follow the count in the header. The PRG case shows that an unrecognised file is
  // reported but still returns 0.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string lines;  // after the banner
  } cases[] = {
      {"ZQF with a SYS start",
       ZqfBytes(Zqf{.name = "GAME", .help = {"one", "two"}, .startMode = 3, .startAddr = 0x0810, .config = 0x40,
                    .loadAddr = 0x0801, .data = Pattern(0x123, 1)}),
       "File Type:          ZQF File\n\n"
       "ZQF Module name:    'GAME'\n"
       "ZQF file version:   1\n"
       "ZQF sub version:    1\n"
       "Hardware type:      64\n"
       "Count of helplines: 2\n"
       "Count of packages:  1\n"
       "Cartridge config:   $40\n"
       "Start mode:         3  (SYS)\n"
       "Start address:      $0810\n"
       "\n"
       "Package number:     0\n"
       "Package size:       $123\n"
       "Package type:       1  (PRG)\n"
       "Load mode:          1  (C64 RAM)\n"
       "Load address:       $0801\n"},
      {"ZQF of unknown modes and no package",
       ZqfBytes(Zqf{.name = "X", .startMode = 0, .packageCount = 0}),
       "File Type:          ZQF File\n\n"
       "ZQF Module name:    'X'\n"
       "ZQF file version:   1\n"
       "ZQF sub version:    1\n"
       "Hardware type:      64\n"
       "Count of helplines: 0\n"
       "Count of packages:  0\n"
       "Cartridge config:   $C0\n"
       "Start mode:         0  (--unknown--)\n"},
      {"CRT of 8272 bytes", CrtFile("TEST", 0, 1, Pattern(0x2000, 1), 0, 0x8000),
       "File Type:          CRT File\n\n"
       "CRT Name:           TEST\n"
       "CRT header size:    40\n"
       "CRT type:           0\n"
       "CRT subtype:        1  (8K)\n"
       "CRT version:        100\n"
       "CRT revision:       0\n"
       "CRT EXROM:          0\n"
       "CRT GAME:           1\n"
       "\n"
       "Chip number:        0\n"
       "Chip size:          $2010\n"
       "Chip type:          0  (ROM)\n"
       "Chip bank:          0\n"
       "Load address:       $8000\n"
       "Packet size:        $2000\n"},
      {"P00", p00,
       "File Type:          P00 File\n\n"
       "P00 Name:           'HELLO'\n"
       "Load address:       $0801\n"},
      {"PRG", zqtest::Prg(0x0801, {1, 2, 3}), "-- unknown file type --\n\n"},
  };
  for (const Case& c : cases) {
    // Every case uses the same name without an extension, so the kind can only be recognised from
    // the bytes.
    const std::string file = Write("file", c.bytes);
    Captured r = RunTool(file, std::nullopt, 1);
    EXPECT_EQ(r.rc, 0) << c.what << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.out, Banner(file) + c.lines) << c.what;
    // Dump mode shows the same for everything but ZQF files.
    if (c.bytes[0] == 'Z') continue;
    r = RunTool(file, std::nullopt, 2);
    EXPECT_EQ(r.out, Banner(file, "Dump") + c.lines) << c.what;
  }
}

// For the damaged files the banner and the file type line are still expected, since the type is
// printed before the content is found to be bad. Image problems are reported on standard output,
// the other failures on the error stream.
TEST_F(FileToolTest, FailuresAreReportedAndReturned) {
  // The header promises two packages, but ZqfBytes writes only one.
  std::vector<uint8_t> twoAnnounced = ZqfBytes(Zqf{.name = "GAME", .data = Pattern(32, 1), .packageCount = 2});
  std::vector<uint8_t> p00NoAddress = {'C', '6', '4', 'F', 'i', 'l', 'e', 0};
  // 27 bytes leave just one of the two load address bytes at offsets 26 and 27.
  p00NoAddress.resize(27, 0);
  std::vector<uint8_t> badImage = Build(Image{.pages = {{Entry{.name = "A", .program = Pattern(20, 1)}}}}).bytes;
  // The default loader is 0x200 bytes long, so the first page header starts there and its byte 2
  // is the first half of the signature.
  badImage[0x200 + 2] = 0;  // page header without its signature
  std::vector<uint8_t> shortCrt = CrtFile("T", 0, 1, Pattern(20, 1), 0, 0x8000);
  // The complete file would be 64 + 16 + 20 = 100 bytes; the cut removes the last five data bytes.
  shortCrt.resize(95);
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> bytes;  // none: the file does not exist
    std::string lines;
    std::string err;  // %s: the file name
  } cases[] = {
      {"missing file", std::nullopt, "", "error opening file: %s\n"},
      {"ZQF announcing more packages than it holds", twoAnnounced, "File Type:          ZQF File\n\n",
       "** bad ZQF file ...\n"},
      {"P00 without a load address", p00NoAddress, "File Type:          P00 File\n\n",
       "** P00 file content error: -2\n"},
      {"CRT of 95 bytes", shortCrt, "File Type:          CRT File\n\n", "** CRT file problem. rc=-2\n"},
      {"image with a bad page header", badImage,
       "File Type:          ZQ Image \n\n** bad ZQ image, missing magic block\nerror reading image header. rc=-90\n",
       ""},
  };
  for (const Case& c : cases) {
    const std::string file = dir.File("broken");
    // Removes the file of the previous case, so that a case without bytes really finds nothing,
    // wherever it stands in the table.
    std::filesystem::remove(file);
    if (c.bytes) zqtest::WriteFile(file, *c.bytes);
    Captured r = RunTool(file, std::nullopt, 1);
    EXPECT_NE(r.rc, 0) << c.what;
    EXPECT_EQ(r.out, Banner(file) + c.lines) << c.what;
    char err[512];
    // The text of the case is the format string. Entries without %s simply ignore the extra
    // argument, but a literal percent sign would have to be doubled.
    std::snprintf(err, sizeof err, c.err.c_str(), file.c_str());
    EXPECT_EQ(r.err, err) << c.what;
  }
  // An empty file is no failure: there is nothing to show.
  const std::string empty = Write("empty", {});
  Captured r = RunTool(empty, std::nullopt, 1);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, Banner(empty));
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The load mode decides the output pair: mode 1 gives a P00 and a PRG file, both with the load
// address in front of the data, and mode 3 gives the bare bytes and a CRT file. The CRT is
// expected at $8000 although the package keeps its default address of $0801.
TEST_F(FileToolTest, DumpConvertsEachPackage) {
  const std::vector<uint8_t> data = Pattern(100, 7);
  std::vector<uint8_t> p00Header = {'C', '6', '4', 'F', 'i', 'l', 'e', 0, 'G', 'A', 'M', 'E'};
  p00Header.resize(26, 0);
  struct Case {
    const char* what;
    // `config` matters for the cartridge case: 0x40 is expected to give the 8KB line and a CRT
    // with EXROM 0 and GAME 1.
    uint8_t loadMode, config;
    std::string cartLine;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  } cases[] = {
      {"load mode 1", 1, 0xC0, "",
       {{"GAME_00.p00", Concat(Concat(p00Header, {0x01, 0x08}), data)},
        {"GAME_00.prg", Concat({0x01, 0x08}, data)}}},
      {"load mode 3", 3, 0x40, "ZQF cartridge type: -8KB-\n",
       {{"GAME_00.bin", data}, {"GAME_00.crt", CrtFile("GAME", 0, 1, data, 2, 0x8000)}}},
  };
  for (const Case& c : cases) {
    // A trailing slash is echoed in the dump path line, but file names must still contain a single
    // slash after the folder.
    for (const char* slash : {"", "/"}) {
      // Each run gets its own folder, such as out-1 and out-1s, so files from an earlier run
      // cannot satisfy the checks.
      const std::string out = dir.File(std::string("out-") + std::to_string(c.loadMode) + (*slash ? "s" : ""));
      std::filesystem::create_directory(out);
      const std::string file = Write("game.zqf", ZqfBytes(Zqf{.name = "GAME", .config = c.config, .loadMode = c.loadMode, .data = data}));
      Captured r = RunTool(file, out + slash, 2);
      EXPECT_EQ(r.rc, 0) << c.what << r.err;
      std::string lines = Banner(file, "Dump") + "Dump Path:          " + out + slash + " \n" +
                          "File Type:          ZQF File\n\n" + "ZQF module name:    'GAME'\n" + c.cartLine;
      // The order of `files` is the order in which the tool must announce them.
      for (const auto& [name, bytes] : c.files) {
        lines += "writing file:       '" + out + "/" + name + "'\n";
        EXPECT_EQ(zqtest::ReadFile(out + "/" + name), bytes) << c.what << " " << name;
      }
      EXPECT_EQ(r.out, lines) << c.what;
    }
  }
}

// Separators in a module name become dashes, and a name of just two dots becomes two underscores.
// With the package suffix `_00`, that last name gives `___00.p00`.
TEST_F(FileToolTest, DumpKeepsModuleNamesInsideTheDirectory) {
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  for (const char* name : {"../up", "a/b\\c", ".."}) {
    const std::string file = Write("x.zqf", ZqfBytes(Zqf{.name = name, .data = Pattern(20, 1)}));
    Captured r = RunTool(file, out, 2);
    EXPECT_EQ(r.rc, 0) << name << r.err;
  }
  std::set<std::string> names;
  // Walks the whole temporary directory and not just `out`, so a file written one level up would
  // appear as an extra name.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
    names.insert(std::filesystem::relative(e.path(), dir.Path()).string());
  EXPECT_EQ(names, (std::set<std::string>{"x.zqf", "out", "out/..-up_00.p00", "out/..-up_00.prg",
                                          "out/a-b-c_00.p00", "out/a-b-c_00.prg", "out/___00.p00",
                                          "out/___00.prg"}));
}

// The name is announced before the file is opened, so the failing path still appears in the
// output. No line for the PRG file may follow, which shows that the dump ended there.
TEST_F(FileToolTest, DumpStopsAtTheFirstFileThatCannotBeWritten) {
  const std::string file = Write("game.zqf", ZqfBytes(Zqf{.name = "GAME", .data = Pattern(20, 1)}));
  // The P00 file's name is taken by a folder: it cannot be written.
  const std::string path = dir.File("out") + "/GAME_00.p00";
  // Creates `out` as well as the folder that blocks the file name.
  std::filesystem::create_directories(path);
  Captured r = RunTool(file, dir.File("out"), 2);
  EXPECT_NE(r.rc, 0);
  EXPECT_EQ(r.out, Banner(file, "Dump") + "Dump Path:          " + dir.File("out") + " \n" +
                       "File Type:          ZQF File\n\n" + "ZQF module name:    'GAME'\n" +
                       "writing file:       '" + path + "'\n");
  EXPECT_EQ(r.err, "error creating output file: " + path + "\n" + path + ": cannot create: Is a directory\n");
}

// Two missing levels are created in the first run. In the second the parent is a regular file, so
// the folder cannot be made and the tool returns -14.
TEST_F(FileToolTest, DumpMakesItsFolderOrSaysWhyNot) {
  const std::string file = Write("game.zqf", ZqfBytes(Zqf{.name = "GAME", .data = Pattern(20, 1)}));
  Captured r = RunTool(file, dir.File("new/folder"), 2);
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(zqtest::FileExists(dir.File("new/folder/GAME_00.p00")));
  r = RunTool(file, file + "/below", 2);
  EXPECT_EQ(r.rc, -14);
  EXPECT_EQ(r.err, file + "/below: cannot create the dump folder: Not a directory\n");
}

}  // namespace
}  // namespace zq
