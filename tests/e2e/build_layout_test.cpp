// Image layout rules through the real executable: ROM alignment with the 8K
// copy and the Ultimax expansion, the MegaBit-128 hole, page headers of a
// three-page menu, the file browser and its variant, and the refusals that
// must leave no output behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "image/assets/embedded.h"
#include "support/test_support.h"

namespace {

using Files = std::map<std::string, std::vector<uint8_t>>;
using zq::EmbeddedProgram;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(seed + i * 11 + i / 256);
  return v;
}

uint32_t LoaderSize(EmbeddedProgram program) {
  return static_cast<uint32_t>(zq::EmbeddedCode(program).size() - 2);
}

using zqtest::Hex;

struct Build {
  zqtest::TempDir dir;
  zqtest::RunResult run;
  std::vector<uint8_t> image, crt;

  Build(const std::string& rows, const Files& files, const std::vector<std::string>& args = {"-1"}) {
    for (const auto& [name, bytes] : files) zqtest::WriteFile(dir.File(name), bytes);
    zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\n" + rows);
    run = zqtest::RunBuilder(args, dir.Path());
    image = zqtest::ReadFile(dir.File("menu.bin"));
    crt = zqtest::ReadFile(dir.File("menu.crt"));
  }
  std::vector<uint8_t> At(size_t offset, size_t size) const {
    if (offset + size > image.size()) return {};
    return std::vector<uint8_t>(image.begin() + offset, image.begin() + offset + size);
  }
  bool FF(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i)
      if (i >= image.size() || image[i] != 0xFF) return false;
    return true;
  }
};

std::vector<uint8_t> Repeat(const std::vector<uint8_t>& block, size_t times) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), block.begin(), block.end());
  return out;
}

TEST(BuildLayout, RomProgramsAlignAndTheEightKBelowHoldsACopy) {
  // A 16K ROM program goes to the next bank; an 8K XROM program behind it
  // goes to the upper half of the bank after that, and the 8K below it
  // hold the same 8K.
  const std::vector<uint8_t> r16 = Pattern(0x4000, 1), x8 = Pattern(0x2000, 2);
  Build b("Big;16K;r16.bin;ROM\nHigh;8K;x8.bin;ROMX\n", {{"r16.bin", r16}, {"x8.bin", x8}});
  ASSERT_EQ(b.run.exitCode, 0) << b.run.err;
  const uint32_t front = LoaderSize(EmbeddedProgram::kLoaderZq1) + 67 + 25 + 26 + 1;
  EXPECT_TRUE(b.FF(front, 0x4000));
  EXPECT_EQ(b.At(0x4000, 0x4000), r16);
  EXPECT_EQ(b.At(0x8000, 0x2000), x8);
  EXPECT_EQ(b.At(0xA000, 0x2000), x8);
  EXPECT_TRUE(b.FF(0xC000, b.image.size()));
  // The records: bank 1 offset 0 as ZQ ROM, bank 2 offset $2000 as ZQ XROM.
  const uint32_t rec = LoaderSize(EmbeddedProgram::kLoaderZq1) + 67;
  EXPECT_EQ(b.image[rec + 9], 1);
  EXPECT_EQ(zq::Le16(b.image, rec + 10), 0);
  EXPECT_EQ(b.image[rec + 13], 3);
  EXPECT_EQ(b.image[rec + 25 + 9], 2);
  EXPECT_EQ(zq::Le16(b.image, rec + 25 + 10), 0x2000);
  EXPECT_EQ(b.image[rec + 25 + 13], 4);
}

TEST(BuildLayout, EasyFlashUltimaxProgramBelow8K) {
  // The first program starts at $4000 at the earliest; a 4K Ultimax ROM
  // program goes to $6000 and fills the 8K below it and its own 8K.
  const std::vector<uint8_t> u4 = Pattern(0x1000, 3);
  Build b("Ulti;UltiMax;u4.bin\n", {{"u4.bin", u4}}, {"-9"});
  ASSERT_EQ(b.run.exitCode, 0) << b.run.err;
  zq::Bytes loader = zq::EmbeddedCode(EmbeddedProgram::kLoaderEasyFlash);
  const uint32_t front = LoaderSize(EmbeddedProgram::kLoaderEasyFlash) + 67 + 26 + 1;
  EXPECT_TRUE(b.FF(front, 0x3FFA));
  EXPECT_EQ(b.At(0x3FFA, 6), std::vector<uint8_t>(loader.end() - 10, loader.end() - 4));
  EXPECT_EQ(b.At(0x4000, 0x4000), Repeat(u4, 4));
  EXPECT_TRUE(b.FF(0x8000, b.image.size()));
  const uint32_t rec = LoaderSize(EmbeddedProgram::kLoaderEasyFlash) + 67;
  EXPECT_EQ(b.image[rec + 1], 5);                    // ConfREG of an Ultimax entry
  EXPECT_EQ(zq::Le16(b.image, rec + 2), 0x2000);     // expanded to 8K
  EXPECT_EQ(b.image[rec + 9], 1);
  EXPECT_EQ(zq::Le16(b.image, rec + 10), 0x2000);
  EXPECT_EQ(b.image[rec + 13], 3);                   // ZQ ROM
  EXPECT_EQ(b.image[rec + 14], 0x88);                // Ultimax, flag 1
}

TEST(BuildLayout, MegaBitProgramStepsOverTheHole) {
  const uint32_t front = LoaderSize(EmbeddedProgram::kLoaderMegaBit128) + 67 + 27 + 1;
  const uint32_t size = 0x5800 - front;  // ends $100 bytes past the hole's start
  const std::vector<uint8_t> body = Pattern(size, 4);
  Build b("Gamma;PRG;big.prg\n", {{"big.prg", zqtest::Prg(0x1C01, body)}}, {"-0"});
  ASSERT_EQ(b.run.exitCode, 0) << b.run.err;
  const uint32_t beforeHole = 0x5700 - front;
  EXPECT_EQ(b.At(front, beforeHole), std::vector<uint8_t>(body.begin(), body.begin() + beforeHole));
  EXPECT_TRUE(b.FF(0x5700, 0x5800));
  EXPECT_EQ(b.At(0x5800, 0x100), std::vector<uint8_t>(body.begin() + beforeHole, body.end()));
  EXPECT_TRUE(b.FF(0x5900, b.image.size()));
  EXPECT_NE(b.run.out.find("Image size:         $5900 \n"), std::string::npos) << b.run.out;
}

TEST(BuildLayout, MegaBitImageMayFillEveryUsableByte) {
  // One bank of $7E00 usable bytes: a program that ends exactly there is
  // accepted, one byte more is too big.
  const uint32_t front = LoaderSize(EmbeddedProgram::kLoaderMegaBit128) + 67 + 27 + 1;
  for (uint32_t extra : {0u, 1u}) {
    const std::vector<uint8_t> body = Pattern(0x7E00 - front + extra, 5);
    Build b("Gamma;PRG;big.prg\n", {{"big.prg", zqtest::Prg(0x1C01, body)}}, {"-0", "-s", "32"});
    if (extra == 0) {
      ASSERT_EQ(b.run.exitCode, 0) << b.run.err;
      ASSERT_EQ(b.image.size(), 0x8000u);
      EXPECT_EQ(b.At(0x5800, 0x7F00 - 0x5800), std::vector<uint8_t>(body.end() - (0x7F00 - 0x5800), body.end()));
      EXPECT_TRUE(b.FF(0x7F00, 0x8000));
    } else {
      EXPECT_EQ(b.run.exitCode, 1);
      // One byte over: it says so, names the entry and the size that holds it.
      EXPECT_EQ(b.run.err,
                "** error: image file is too big, ROM size max: $7E00\n"
                "the image needs $7E01 bytes, $1 more than the MegaBit-128 holds\n"
                "menu.csv:2: the first entry that does not fit: Gamma\n"
                "it fits in 2 banks of the MegaBit-128: -s 64K\n"
                "error building menu block: -2\n");
    }
  }
}

TEST(BuildLayout, ThreePagesAndTheirHeaders) {
  std::string rows;
  for (int i = 0; i < 85; ++i) rows += "!t\n";
  Build b(rows, {});
  ASSERT_EQ(b.run.exitCode, 0) << b.run.err;
  const uint32_t loader = LoaderSize(EmbeddedProgram::kLoaderZq1);
  const uint32_t sizes[] = {67 + 42 * 23 + 1, 67 + 42 * 23 + 1, 67 + 23 + 1};
  const std::vector<uint8_t> indicators[] = {
      {1, 2, '<', 1, 6, '1', 1, 7, '2', '3', 1, 1, '>'},
      {1, 1, '<', 1, 7, '1', 1, 6, '2', 1, 7, '3', 1, 1, '>'},
      {1, 1, '<', 1, 7, '1', '2', 1, 6, '3', 1, 7, 1, 2, '>'},
  };
  uint32_t at = loader;
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    std::vector<uint8_t> indicator = indicators[page];
    indicator.resize(18, 0);
    EXPECT_EQ(b.At(at, 4), (std::vector<uint8_t>{67, 1, 0xAA, 0x55}));
    EXPECT_EQ(b.image[at + 4], page < 2 ? 42 : 1);
    EXPECT_EQ(b.At(at + 45, 18), indicator);
    EXPECT_EQ(zq::Le16(b.image, at + 63), sizes[page]);
    EXPECT_EQ(b.image[at + 65], 3);
    EXPECT_EQ(b.image[at + 66], page + 1);
    // A text line: no program, no load type, no hotkey.
    EXPECT_EQ(zq::Le16(b.image, at + 67 + 2), 0);
    EXPECT_EQ(b.image[at + 67 + 13], 0);
    EXPECT_EQ(b.image[at + 67 + 16], 0);
    at += sizes[page];
  }
  EXPECT_TRUE(b.FF(at, b.image.size()));
}

TEST(BuildLayout, FileBrowserAndItsVariant) {
  struct Case {
    const char* name;
    std::string row;
    std::vector<std::string> args;
    EmbeddedProgram loader, browser;
    uint16_t loadAddr;
    uint8_t loadMode, startMode, config;
  };
  for (const Case& c : {
           Case{"Standard", "F1;---;x\n", {"-1"}, EmbeddedProgram::kLoaderZq1, EmbeddedProgram::kBrowserC64Large,
                0x0801, 1, 2, 0xC0},
           // The cartridge form: 8K mode with the cartridge's RAM read, which
           // the menu selects before its KERNAL reset starts the browser.
           Case{"VariantFB1", "F1;FB1;x\n", {"-2"}, EmbeddedProgram::kLoaderZq2, EmbeddedProgram::kBrowserCartB,
                0x8000, 2, 1, 0x60},
       }) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> body = Pattern(100, 6);
    Build b(c.row + "Gamma;PRG;g.prg\n", {{"g.prg", zqtest::Prg(0x0801, body)}}, c.args);
    ASSERT_EQ(b.run.exitCode, 0) << b.run.err;
    zq::Bytes fb = zq::EmbeddedCode(c.browser);
    const uint32_t loader = LoaderSize(c.loader);
    const uint32_t menu = 67 + 22 + 27 + 1;
    const uint32_t browserAt = loader + menu, fbSize = static_cast<uint32_t>(fb.size() - 2);
    EXPECT_EQ(b.image[loader + 5], 1);
    const uint32_t rec = loader + 67;
    EXPECT_EQ(b.image[rec], 22);
    EXPECT_EQ(zq::Le16(b.image, rec + 2), fbSize);
    EXPECT_EQ(zq::Le16(b.image, rec + 4), c.loadAddr);
    EXPECT_EQ(b.image[rec + 6], c.startMode);
    EXPECT_EQ(zq::Le16(b.image, rec + 10), browserAt);
    EXPECT_EQ(b.image[rec + 13], c.loadMode);
    EXPECT_EQ(b.image[rec + 14], c.config);
    EXPECT_EQ(b.image[rec + 1], c.config);  // ConfREG: the config's low byte on the ZQ types
    EXPECT_EQ(b.image[rec + 16], 0);  // no hotkey
    EXPECT_EQ(b.At(browserAt, fbSize), std::vector<uint8_t>(fb.begin() + 2, fb.end()));
    EXPECT_EQ(zq::Le16(b.image, rec + 22 + 10), browserAt + fbSize);
    EXPECT_EQ(b.At(browserAt + fbSize, body.size()), body);
  }
}

TEST(BuildLayout, MenuWithoutEntriesHasOneEmptyPage) {
  Build b("", {});
  ASSERT_EQ(b.run.exitCode, 0) << b.run.err;
  const uint32_t loader = LoaderSize(EmbeddedProgram::kLoaderZq1);
  EXPECT_EQ(b.At(loader, 5), (std::vector<uint8_t>{67, 1, 0xAA, 0x55, 0}));
  EXPECT_EQ(zq::Le16(b.image, loader + 63), 68);
  EXPECT_EQ(b.image[loader + 67], 0);
  EXPECT_TRUE(b.FF(loader + 68, b.image.size()));
  EXPECT_NE(b.run.out.find("Image size:         $" + [&] {
              char buf[16];
              std::snprintf(buf, sizeof buf, "%X", loader + 68);
              return std::string(buf);
            }() + "    (free:"),
            std::string::npos)
      << b.run.out;
}

TEST(BuildLayout, LoaderFileIsTheRomFromItsFirstByte) {
  // A loader file in the working directory is the ROM without load address:
  // it opens the image, its header gives the first page header at the file's
  // length, and for EasyFlash no vectors are written (bank 0 stays $FF up to
  // the first program at $4000).
  struct Case {
    const char* name;
    std::vector<std::string> args;
    EmbeddedProgram rom;
    uint16_t loadAddr;
    size_t mark;  // a text byte changed so that the file differs from the embedded loader; 0: none
  };
  for (const Case& c : {Case{"EasyFlash", {"-9"}, EmbeddedProgram::kLoaderEasyFlash, 0x0801, 0},
                        Case{"Zq2C128", {"-2", "--c128"}, EmbeddedProgram::kLoaderZq2_128, 0x1C01, 14}}) {
    SCOPED_TRACE(c.name);
    zq::Bytes prg = zq::EmbeddedCode(c.rom);
    std::vector<uint8_t> rom(prg.begin() + 2, prg.end());
    if (c.mark) rom[c.mark] ^= 0x20;  // in the header text behind "CBM128"
    const std::vector<uint8_t> body = Pattern(200, 12);
    Build b("Gamma;PRG;g.prg\n", {{"ZQ1-loader.bin", rom}, {"g.prg", zqtest::Prg(c.loadAddr, body)}}, c.args);
    ASSERT_EQ(b.run.exitCode, 0) << b.run.err;
    const uint32_t loader = static_cast<uint32_t>(rom.size());
    const uint32_t front = loader + 67 + 27 + 1;
    EXPECT_EQ(b.At(0, loader), rom);
    EXPECT_EQ(b.At(loader, 4), (std::vector<uint8_t>{67, 1, 0xAA, 0x55}));
    const uint32_t program = c.args[0] == "-9" ? 0x4000 : front;
    EXPECT_TRUE(b.FF(front, program));
    EXPECT_EQ(b.image[loader + 67 + 9], program / 0x4000);  // both types have 16K banks
    EXPECT_EQ(zq::Le16(b.image, loader + 67 + 10), program % 0x4000);
    EXPECT_EQ(b.At(program, body.size()), body);
    EXPECT_TRUE(b.FF(program + 200, b.image.size()));
  }
}

struct RefusalCase {
  const char* name;
  std::string rows;
  Files files;
  std::vector<std::string> args;
  std::string err;
  std::string outLine;  // a line the report must hold, or empty
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class BuildRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(BuildRefusal, LeavesTheEarlierOutput) {
  const RefusalCase& c = GetParam();
  zqtest::TempDir dir;
  for (const auto& [name, bytes] : c.files) zqtest::WriteFile(dir.File(name), bytes);
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\n" + c.rows);
  zqtest::WriteText(dir.File("menu.bin"), "earlier image");
  zqtest::WriteText(dir.File("menu.crt"), "earlier crt");
  zqtest::RunResult run = zqtest::RunBuilder(c.args, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, c.err);
  if (!c.outLine.empty()) {
    EXPECT_NE(run.out.find(c.outLine), std::string::npos) << run.out;
  }
  EXPECT_EQ(zqtest::ReadText(dir.File("menu.bin")), "earlier image");
  EXPECT_EQ(zqtest::ReadText(dir.File("menu.crt")), "earlier crt");
}

const std::vector<uint8_t> k60K = zqtest::Prg(0x0801, Pattern(0xF000, 7));
// The ZQ-1 loader in front of the menu; the types of the C64 that hold a
// small image (UniProm-64 holds none).
const uint32_t kZq1Front = LoaderSize(EmbeddedProgram::kLoaderZq1);
const std::string kLargerThanUniProm =
    "a larger cartridge type holds it: ZQ-1, ZQ-2, ZQ-1.5, Hucky-64K, MagicDesk, EasyFlash\n";

// `count` text lines as long as a field holds (160 characters, "!" and 159
// of text): 181-byte records.
std::string LongTextLines(int count) {
  std::string rows;
  for (int i = 0; i < count; ++i) rows += "!" + std::string(159, 't') + "\n";
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildRefusal,
    testing::Values(
        RefusalCase{"TooBigForZq1", "A;PRG;p.prg\nB;PRG;p.prg\nC;PRG;p.prg\n", {{"p.prg", k60K}}, {"-1"},
                    "** error: image file is too big, ROM size max: $20000\n"
                    "the image needs $" + Hex(kZq1Front + 137 + 3 * 0xF000) + " bytes, $" +
                        Hex(kZq1Front + 137 + 3 * 0xF000 - 0x20000) + " more than the ZQ-1 holds\n" +
                        "menu.csv:4: the first entry that does not fit: C\n"
                        "a larger cartridge type holds it: ZQ-2, ZQ-1.5, MagicDesk, EasyFlash\n"
                        "error building menu block: -2\n",
                    "    (free:128K:-----  64K:-----)\n"},
        RefusalCase{"UniPromHasNoRoom", "A;PRG;p.prg\n", {{"p.prg", zqtest::Prg(0x0801, Pattern(100, 1))}}, {"-6"},
                    "** error: image file is too big, ROM size max: $0\nthe image needs $" + Hex(kZq1Front + 91 + 100) +
                        " bytes, $" + Hex(kZq1Front + 91 + 100) + " more than the UniProm-64 holds\n" +
                        "menu.csv:2: the first entry that does not fit: A\n" + kLargerThanUniProm +
                        "error building menu block: -2\n",
                    ""},
        RefusalCase{"ProgramPast64K", "Big;BLK;big.bin\n", {{"big.bin", Pattern(70000, 8)}}, {"-2"},
                    "** error: program too big for a menu entry: Big, size=$11170\n"
                    "menu.csv:2: refused: Big;BLK;big.bin\nerror building menu block: -9\n",
                    ""},
        // The ZQ-1 loader and one empty page of 68 bytes.
        RefusalCase{"UniPromEmptyMenu", "", {}, {"-6"},
                    "** error: image file is too big, ROM size max: $0\nthe image needs $" + Hex(kZq1Front + 68) +
                        " bytes, $" + Hex(kZq1Front + 68) + " more than the UniProm-64 holds\n" + kLargerThanUniProm +
                        "error building menu block: -2\n",
                    "Image size:         $" + Hex(LoaderSize(EmbeddedProgram::kLoaderZq1) + 68) + " \n"},
        // The ZQ-1 loader, 9 pages of 68 bytes and 350 records of 181.
        RefusalCase{"FrontPast64K", LongTextLines(350), {}, {"-1"},
                    "** error: loader, menu and file browser are too big: $" +
                        Hex(LoaderSize(EmbeddedProgram::kLoaderZq1) + 9 * 68 + 350 * 181) +
                        " bytes, max: $FFFF\nerror building menu block: -2\n",
                    ""},
        // The EasyFlash loader, 2 pages of 68 bytes and 80 records of 181: past the vectors.
        RefusalCase{"EasyFlashFrontReachesTheVectors", LongTextLines(80), {}, {"-9"},
                    "** error: loader, menu and file browser are too big: $" +
                        Hex(LoaderSize(EmbeddedProgram::kLoaderEasyFlash) + 2 * 68 + 80 * 181) +
                        " bytes, max: $3FFA\nerror building menu block: -2\n",
                    ""},
        RefusalCase{"RefusedByTheCartridge", "Game;16K;r16.bin\n", {{"r16.bin", Pattern(0x4000, 9)}}, {"-8"},
                    "Only Cartridge Type '8K' is allowed for Magic-Desk!  entry: Game\n"
                    "menu.csv:2: refused: Game;16K;r16.bin\nerror building menu block: -9\n",
                    ""}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
