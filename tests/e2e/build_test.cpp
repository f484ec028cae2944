// One menu built for every cartridge type with the real executable: the raw
// image's size and layout (loader, page header, entry records, programs,
// EasyFlash vectors, $FF elsewhere), the CRT header and every CHIP packet,
// and the report lines. Expected values come from the layout rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "image/assets/embedded.h"
#include "formats/crt_hardware.h"
#include "image/loader_code.h"
#include "support/test_support.h"

namespace {

using zq::EmbeddedProgram;

// A CHIP packet of every bank: its offset in the bank, size and load address.
struct Part {
  // Offset and size are in bytes. The offset picks the data inside a bank of the raw file, while
  // the load address is just a value in the packet header: EasyFlash's second part lies at offset
  // $2000 and loads at $E000.
  uint32_t offset, size;
  uint16_t loadAddr;
};

// The rows of kTypes fill this struct by position, so a field added or moved here has to change in
// every row as well.
struct TypeCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores; the display names with dashes and blanks have fields of their own.
  const char* name;
  std::vector<std::string> args;
  int cartType;
  // 0 means that no "HW revision" line is expected in the report.
  int revision;
  EmbeddedProgram loader;
  uint16_t programLoad;  // the test program's load address: C64, C128 or 264 program
  uint8_t systemByte;    // record byte 15
  uint8_t confReg;       // record byte 1
  const char* systemName;
  const char* longName;  // the report's cartridge type
  const char* shortName; // page header, exact letter case
  uint8_t zqFamily;      // page header byte 6
  const std::vector<uint8_t>* colours;  // page header bytes 9-27: the computer's default colours
  // Besides giving the file size, this divides a program's image offset into the bank number and
  // the offset in the bank that its entry record holds.
  uint32_t bankSize;
  uint32_t banks;        // in both files
  // In the order in which the packets follow each other within a bank. The sizes add up to
  // bankSize in each row.
  std::vector<Part> parts;
  // Exactly 16 characters, filled up with blanks, because the test compares the first 16 bytes of
  // the CRT file with it.
  const char* signature;
  uint16_t version;
  zq::CrtBoard board;    // hardware type and revision; its files may hold the banks reversed
  uint8_t exrom, game;
  uint32_t programStart;         // 0: behind the menu block
  std::vector<uint32_t> freeKb;  // image-size line: free amounts; empty: none
  bool blankAfterFree;
  // Formatted with the image size as its one unsigned argument. A text without a conversion, such
  // as "banks=1", ignores that argument, so both kinds can share one call.
  std::string progress;          // format of the progress line on the error stream, or empty
};

// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of a dump of the struct's bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

const char* const kC64 = "C64 CARTRIDGE   ";
const char* const kC128 = "C128 CARTRIDGE  ";
const char* const k264 = "PLUS4 CARTRIDGE ";
const std::vector<Part> kTwo8K = {{0, 0x2000, 0x8000}, {0x2000, 0x2000, 0xA000}};
const std::vector<Part> kOne8K = {{0, 0x2000, 0x8000}};
const std::vector<Part> kOne16K = {{0, 0x4000, 0x8000}};
const std::vector<Part> kTwo16K = {{0, 0x4000, 0x8000}, {0x4000, 0x4000, 0xC000}};

// The default colours of each computer in page-header order: KyA, KyP, Sta,
// Etr, Hlp, PgA, PgP, the seven fixed entries, Brd, Bck and the three
// further background entries.
const std::vector<uint8_t> kColoursC64 = {0x01, 0x0C, 0x05, 0x05, 0x07, 0x0F, 0x0B, 0x0F, 0x0E, 0x04,
                                          0x05, 0x0D, 0x0F, 0x0E, 0x0B, 0x00, 0x00, 0x00, 0x00};
// All three tables have 19 entries, which fill bytes 9 to 27. The short name is copied to byte 28
// afterwards and would overwrite a longer table's surplus. The seven fixed entries are the same
// for each computer.
const std::vector<uint8_t> kColoursC128 = {0x01, 0x0C, 0x0D, 0x0D, 0x07, 0x0F, 0x0C, 0x0F, 0x0E, 0x04,
                                           0x05, 0x0D, 0x0F, 0x0E, 0x0D, 0x0B, 0x0B, 0x0B, 0x0B};
const std::vector<uint8_t> kColours264 = {0x00, 0x46, 0x46, 0x46, 0x48, 0x2E, 0x46, 0x0F, 0x0E, 0x04,
                                          0x05, 0x0D, 0x0F, 0x0E, 0xEE, 0xF1, 0xDB, 0xF5, 0xF7};

using zq::CrtBoard;

const TypeCase kTypes[] = {
    {"Zq1", {"-1"}, 1, 0, EmbeddedProgram::kLoaderZq1, 0x0801, 0x40, 0xC8, "C64", "ZQ-1", "zq-1", 1, &kColoursC64,
     0x4000, 8, kTwo8K, kC64, 0x100, CrtBoard::kZq1, 0, 0, 0, {128, 64}, false, ""},
    {"Zq2", {"-2"}, 2, 0, EmbeddedProgram::kLoaderZq2, 0x0801, 0x40, 0xC8, "C64", "ZQ-2", "zq-2", 1, &kColoursC64,
     0x4000, 32, kTwo8K, kC64, 0x100, CrtBoard::kZq2, 0, 0, 0, {512, 256, 128}, true, ""},
    {"Zq15", {"-5"}, 3, 0, EmbeddedProgram::kLoaderZq2, 0x0801, 0x40, 0xC8, "C64", "ZQ-1.5", "zq-1.5", 1,
     &kColoursC64, 0x4000, 32, kTwo8K, kC64, 0x100, CrtBoard::kZq15, 0, 0, 0, {512, 256, 128}, true, ""},
    {"Hucky64", {"-7"}, 7, 0, EmbeddedProgram::kLoaderHucky64, 0x0801, 0x40, 0x08, "C64", "Hucky-64K", "hUCKY-64k", 0,
     &kColoursC64, 0x2000, 8, kOne8K, kC64, 0x100, CrtBoard::kHucky64, 0, 1, 0, {64, 32, 16}, true, ""},
    {"MagicDesk", {"-8"}, 8, 0, EmbeddedProgram::kLoaderMagicDesk, 0x0801, 0x40, 0x80, "C64", "MagicDesk",
     "mAGICdESK", 0, &kColoursC64, 0x2000, 128, kOne8K, kC64, 0x100, CrtBoard::kMagicDesk, 0, 1, 0,
     {1024, 512, 128}, true, ""},
    {"EasyFlash", {"-9"}, 9, 0, EmbeddedProgram::kLoaderEasyFlash, 0x0801, 0x40, 4, "C64", "EasyFlash", "eASYfLASH",
     0, &kColoursC64, 0x4000, 64, {{0, 0x2000, 0x8000}, {0x2000, 0x2000, 0xE000}}, kC64, 0x100,
     CrtBoard::kEasyFlash, 1, 0, 0x4000, {1024}, true, ""},
    {"MegaBit", {"-0"}, 10, 0, EmbeddedProgram::kLoaderMegaBit128, 0x1C01, 0x80, 0x3F, "c128", "MegaBit-128",
     "mEGAbIT", 0, &kColoursC128, 0x8000, 32, kTwo16K, kC128, 0x200, CrtBoard::kC128Plain, 1, 1, 0, {}, false,
     "writing MegaBit 128 imagefile: banks=32  (size=%X)\n"},
    {"MegaBitRevision1", {"-0", "-R", "1"}, 10, 1, EmbeddedProgram::kLoaderMegaBit128R1, 0x1C01, 0x80, 0x3F, "c128",
     "MegaBit-128", "mEGAbIT", 0, &kColoursC128, 0x8000, 32, kTwo16K, kC128, 0x200, CrtBoard::kC128Plain, 1, 1, 0,
     {}, false, "writing MegaBit 128 imagefile: banks=32  (size=%X)\n"},
    {"FRom128", {"--U36"}, 11, 0, EmbeddedProgram::kLoaderFRom128, 0x1C01, 0x80, 0, "c128", "F-ROM 128", "u36", 0,
     &kColoursC128, 0x8000, 1, kTwo16K, kC128, 0x200, CrtBoard::kC128Plain, 1, 1, 0, {}, false,
     "writing U36 imagefile: banks=1\n"},
    {"FRom264", {"--c16", "--F-ROM"}, 12, 0, EmbeddedProgram::kLoaderFRom264, 0x1001, 0x10, 0, "264", "F-ROM 264",
     "fu-rom", 0, &kColours264, 0x8000, 1, kTwo16K, k264, 0x200, CrtBoard::kPlain264, 0, 0, 0, {}, false,
     "writing plus/4 function ROM: banks=1\n"},
    {"Zq2C128", {"-2", "--c128"}, 22, 0, EmbeddedProgram::kLoaderZq2_128, 0x1C01, 0x80, 0xC8, "c128", "ZQ-2 128",
     "zq-2 128", 1, &kColoursC128, 0x4000, 32, kOne16K, kC128, 0x200, CrtBoard::kMagicDesk128, 1, 1, 0, {}, false,
     ""},
    {"MagicDesk128", {"-8", "--c128"}, 28, 0, EmbeddedProgram::kLoaderMagicDesk128, 0x1C01, 0x80, 0x3F, "c128",
     "MagicDesk 128", "md-128", 0, &kColoursC128, 0x4000, 64, kOne16K, kC128, 0x200, CrtBoard::kMagicDesk128, 1, 1,
     0, {}, false, ""},
    {"MagicDesk264", {"-8", "--c16"}, 38, 0, EmbeddedProgram::kLoaderMagicDesk264, 0x1001, 0x10, 0x3F, "264",
     "MagicDesk 264", "md-264", 0, &kColours264, 0x4000, 128, kOne16K, k264, 0x200, CrtBoard::kMagicCart264, 0, 0,
     0, {}, false, "writing MD-264 imagefile: banks=128\n"},
};

// Takes one unsigned value and cuts the result at 127 characters, so a longer progress text would
// need a larger buffer.
std::string Format(const char* format, unsigned value) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// The image-size line for an image of `s` bytes.
std::string SizeLine(const TypeCase& c, uint32_t s) {
  std::string line = Format("Image size:         $%X ", s);
  // The blank behind the number stays even when no free amounts follow, so the line then ends in a
  // blank.
  if (c.freeKb.empty()) return line + "\n";
  line += c.blankAfterFree ? "   (free: " : "   (free:";
  for (size_t i = 0; i < c.freeKb.size(); ++i) {
    if (i) line += "  ";
    uint32_t rom = c.freeKb[i] * 1024;
    // A ROM smaller than the image shows dashes; one that is filled exactly shows $0. For
    // EasyFlash the image ends at $47D0, and 1024K is $100000, which leaves "1024K:$FB830".
    line += std::to_string(c.freeKb[i]) + "K:" + (rom < s ? "-----" : Format("$%X", rom - s));
  }
  return line + ")\n";
}

std::vector<uint8_t> Program(size_t size) {
  std::vector<uint8_t> body(size);
  // The factor 13 is odd, so 256 neighbouring bytes hold each value once and a copy shifted by a
  // few bytes can't match. The value $FF occurs too, which is why the fill check below needs to
  // know where the programs lie.
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<uint8_t>(i * 13 + 7);
  return body;
}

class BuildEveryType : public testing::TestWithParam<TypeCase> {};

TEST_P(BuildEveryType, ImageAndCrt) {
  const TypeCase& c = GetParam();
  zqtest::TempDir dir;
  const std::vector<uint8_t> body = Program(1000);
  zqtest::WriteFile(dir.File("prog.prg"), zqtest::Prg(c.programLoad, body));
  // Both rows name the same file, and the image is expected to hold it twice. Gamma asks for
  // hotkey G and RUN; Delta gives neither, and its record is expected with hotkey A and the same
  // start mode.
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\n{G}Gamma;PRG;prog.prg;RUN\nDelta;PRG;prog.prg\n");
  zqtest::RunResult run = zqtest::RunBuilder(c.args, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // Layout worked out from the rules.
  zq::Bytes loaderPrg = zq::EmbeddedCode(c.loader);
  // Guards the unsigned subtraction below: a shorter loader would wrap around to a huge size.
  ASSERT_GT(loaderPrg.size(), 2u);
  const uint32_t loaderSize = static_cast<uint32_t>(loaderPrg.size() - 2);
  // The page header, two records of 22 bytes plus a five-letter name, and the page's end byte: 67
  // + 54 + 1 = 122.
  const uint32_t menuSize = 67 + 2 * (22 + 5) + 1;
  const uint32_t first = c.programStart ? c.programStart : loaderSize + menuSize;
  const uint32_t programs[] = {first, first + 1000};
  const uint32_t imageSize = first + 2000;

  std::string expectedOut = "==== ZQ-Builder v1.16 ====\n\n";
  expectedOut += std::string("System Type:        ") + c.systemName + "\n";
  expectedOut += std::string("Cartridge Type:     ") + c.longName + "\n";
  if (c.revision) expectedOut += "HW revision:        " + std::to_string(c.revision) + "\n";
  expectedOut += "Image File:         menu.bin\n" + SizeLine(c, imageSize);
  EXPECT_EQ(run.out, expectedOut);
  // Without a progress text the error stream has to stay empty.
  EXPECT_EQ(run.err, c.progress.empty() ? "" : Format(c.progress.c_str(), imageSize));

  // The raw image, with the banks put back in image order.
  const bool reversed = zq::CrtBoardRow(c.board).banksReversed;
  std::vector<uint8_t> raw = zqtest::ReadFile(dir.File("menu.bin"));
  // The file always covers the whole ROM, not just the used part. The check also keeps the bank
  // copies below inside the buffer.
  ASSERT_EQ(raw.size(), c.banks * c.bankSize);
  std::vector<uint8_t> image(raw.size());
  for (uint32_t b = 0; b < c.banks; ++b) {
    // With 64 reversed banks, image bank 0 comes from file bank 63. The raw buffer itself stays in
    // file order, since the CRT packets are compared with it further down.
    uint32_t from = (reversed ? c.banks - 1 - b : b) * c.bankSize;
    std::copy(raw.begin() + from, raw.begin() + from + c.bankSize, image.begin() + b * c.bankSize);
  }
  // Marks the bytes that belong to an expected item. Whatever is still unmarked at the end must be
  // $FF.
  std::vector<bool> known(image.size(), false);
  // A failed ASSERT in here leaves just the lambda, not the test, so the later items are still
  // compared.
  auto expectBytes = [&](uint32_t at, zq::Bytes bytes, const char* what) {
    ASSERT_LE(at + bytes.size(), image.size()) << what;
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin() + at)) << what;
    // Marked even after a mismatch, so that a wrong item isn't reported a second time as bad fill.
    for (size_t i = 0; i < bytes.size(); ++i) known[at + i] = true;
  };

  expectBytes(0, loaderPrg.subspan(2), "loader");
  zq::CartProp header;
  ASSERT_EQ(zq::CartPropGetHeader(header, image), 0);
  EXPECT_EQ(header.offsMagic, loaderSize);  // the first page header lies behind the loader

  // Starts as zeros, so the gaps are checked too, such as the rest of the short name's field and
  // of the page indicator up to byte 62.
  std::vector<uint8_t> page(67, 0);
  // Byte 4 is the number of entries; byte 5 is 0 because the menu has no file browser.
  const uint8_t head[] = {67, 1, 0xAA, 0x55, 2, 0, c.zqFamily, static_cast<uint8_t>(c.cartType), 0};
  std::copy(std::begin(head), std::end(head), page.begin());
  std::copy(c.colours->begin(), c.colours->end(), page.begin() + 9);
  const std::string shortName = c.shortName;
  std::copy(shortName.begin(), shortName.end(), page.begin() + 28);
  const std::string version = " V1.16";
  std::copy(version.begin(), version.end(), page.begin() + 38);
  const uint8_t indicator[] = {1, 2, '<', 1, 6, '1', 1, 7, 1, 2, '>'};
  std::copy(std::begin(indicator), std::end(indicator), page.begin() + 45);
  zq::PutLe16(page, 63, static_cast<uint16_t>(menuSize));
  // The number of pages and this page's own number, counted from 1.
  page[65] = page[66] = 1;
  expectBytes(loaderSize, page, "page header");

  // Capitals have bit 7 set and small letters lie at $41 and up. The letters are all written as
  // escapes because a plain E behind \xC4 would be read as a further hex digit.
  const char* names[] = {"\xC7\x41\x4D\x4D\x41", "\xC4\x45\x4C\x54\x41"};  // Gamma, Delta in PETSCII
  const uint8_t keys[] = {'G', 'A'};
  for (int i = 0; i < 2; ++i) {
    std::vector<uint8_t> r(27, 0);
    r[0] = 27;
    r[1] = c.confReg;
    zq::PutLe16(r, 2, 1000);
    zq::PutLe16(r, 4, c.programLoad);
    r[6] = 2;  // RUN
    // For EasyFlash the programs at $4000 and $43E8 both get bank 1, with offsets 0 and $3E8.
    r[9] = static_cast<uint8_t>(programs[i] / c.bankSize);
    zq::PutLe16(r, 10, static_cast<uint16_t>(programs[i] % c.bankSize));
    r[13] = 1;     // loaded into RAM
    r[14] = 0xC8;  // OFF, flag 1 (config bit 3) on
    r[15] = c.systemByte;
    r[16] = keys[i];
    // The hotkey's second code: G is $47 and becomes $67.
    r[17] = static_cast<uint8_t>(keys[i] | 0x20);
    std::copy(names[i], names[i] + 5, r.begin() + 18);
    expectBytes(loaderSize + 67 + 27 * i, r, "entry record");
  }
  expectBytes(loaderSize + menuSize - 1, std::vector<uint8_t>{0}, "page end");
  for (uint32_t at : programs) expectBytes(at, body, "program");
  // Type 9 is EasyFlash. Its bank 0 shows the upper 8K at $E000, so image offset $3FFA appears at
  // $FFFA, where the 6502 fetches its NMI, reset and IRQ vectors. The six bytes are a copy from
  // near the loader's end.
  if (c.cartType == 9)
    expectBytes(0x3FFA, loaderPrg.subspan(loaderPrg.size() - 10, 6), "Ultimax vectors");
  // Counted first, so that a wrong fill gives one failure rather than one for each byte of a large
  // image.
  size_t notFF = 0;
  for (size_t i = 0; i < image.size(); ++i)
    if (!known[i] && image[i] != 0xFF) ++notFF;
  EXPECT_EQ(notFF, 0u) << "bytes outside the items that are not $FF";

  // The CRT file: header, then one packet per bank and part.
  std::vector<uint8_t> crt = zqtest::ReadFile(dir.File("menu.crt"));
  ASSERT_GE(crt.size(), 64u);
  EXPECT_EQ(std::string(crt.begin(), crt.begin() + 16), c.signature);
  EXPECT_EQ(zq::Be32(crt, 16), 64u);
  EXPECT_EQ(zq::Be16(crt, 20), c.version);
  // The board's number and revision are stated in the CRT hardware test.
  EXPECT_EQ(zq::Be16(crt, 22), zq::CrtHardwareType(c.board));
  EXPECT_EQ(crt[24], c.exrom);
  EXPECT_EQ(crt[25], c.game);
  EXPECT_EQ(crt[26], zq::CrtBoardRow(c.board).revision);
  std::vector<uint8_t> name(32, 0);
  const std::string crtName = "zq-lOADER";
  std::copy(crtName.begin(), crtName.end(), name.begin());
  EXPECT_EQ(std::vector<uint8_t>(crt.begin() + 27, crt.begin() + 32), std::vector<uint8_t>(5, 0));
  EXPECT_EQ(std::vector<uint8_t>(crt.begin() + 32, crt.begin() + 64), name);
  size_t at = 64;
  for (uint32_t b = 0; b < c.banks; ++b) {
    for (const Part& part : c.parts) {
      SCOPED_TRACE("bank " + std::to_string(b) + " at " + Format("%X", part.loadAddr));
      // Stops the test before a truncated file is read past its end.
      ASSERT_LE(at + 16 + part.size, crt.size());
      EXPECT_EQ(std::string(crt.begin() + at, crt.begin() + at + 4), "CHIP");
      // The packet length includes the 16-byte packet header, so an 8K part states $2010.
      EXPECT_EQ(zq::Be32(crt, at + 4), part.size + 16);
      // Chip type 2 is flash ROM in the CRT format.
      EXPECT_EQ(zq::Be16(crt, at + 8), 2);
      EXPECT_EQ(zq::Be16(crt, at + 10), b);
      EXPECT_EQ(zq::Be16(crt, at + 12), part.loadAddr);
      EXPECT_EQ(zq::Be16(crt, at + 14), part.size);
      // CRT bank b holds raw-file bank b: both carry the banks in the same order.
      EXPECT_TRUE(std::equal(crt.begin() + at + 16, crt.begin() + at + 16 + part.size,
                             raw.begin() + b * c.bankSize + part.offset));
      at += 16 + part.size;
    }
  }
  // Nothing may follow the last packet.
  EXPECT_EQ(at, crt.size());
}

INSTANTIATE_TEST_SUITE_P(Types, BuildEveryType, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// printf into a string.
template <typename... Args>
std::string Fmt(const char* format, Args... args) {
  // The arguments go through C varargs, so text must be passed as a char pointer, not as
  // std::string. Output beyond 159 characters is cut.
  char buf[160];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

// The first 8 bytes of a block as the block trace shows them.
std::string Hex8(zq::Bytes bytes) {
  std::string s;
  // A block shorter than 8 bytes is filled up with 00.
  for (size_t i = 0; i < 8; ++i) s += Fmt(i ? " %02X" : "%02X", i < bytes.size() ? bytes[i] : 0);
  return s;
}

TEST(BuildTrace, ReportDetailsAndImageItems) {
  // MegaBit-128 with a revision and a ROM size, so that every conditional
  // report line shows; a text line (not an image item) and one program.
  zqtest::TempDir dir;
  const std::vector<uint8_t> body(1000, 0x07);
  zqtest::WriteFile(dir.File("p.prg"), zqtest::Prg(0x1C01, body));
  zqtest::WriteText(dir.File("menu.csv"), "Name;Type;File;Start\n!Some text\nGamma;PRG;p.prg;RUN\n");
  zqtest::RunResult run = zqtest::RunBuilder({"-0", "-R", "1", "-s", "256", "-vvvv"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // Revision 1: its own loader, 32K banks usable from $8000 to $FEFF.
  zq::Bytes loader = zq::EmbeddedCode(EmbeddedProgram::kLoaderMegaBit128R1).subspan(2);
  const unsigned loaderSize = static_cast<unsigned>(loader.size());
  const unsigned menu = 67 + (22 + 9) + (22 + 5) + 1;
  const unsigned program = loaderSize + menu, imageSize = program + 1000;
  const std::string expected =
      Fmt("MenuPage 1: entries=2, progs=1, progsize=$3E8, offs=$0, sizemenu=$%X\n", menu) +
      Fmt("MenuBlock: pages=1, entries=2, progs=1, progsize=$3E8, offs=$%X, size=$%X\n", loaderSize, menu) +
      Fmt("+ page 0: offs=$0, size=$%X, wpos=$%X\n", menu, menu) +
      "\n"
      "System Type:        c128\n"
      "Cartridge Type:     MegaBit-128\n"
      "HW revision:        1\n"
      "Image File:         menu.bin\n"
      "Bank count max:     32\n"
      "Bank count eff.:    8\n"
      "Bank size physical: $8000\n"
      "Bank size logical:  $7F00\n"
      "ROM size max:       $100000\n"
      "ROM size set:       $40000\n"
      "ROM size effective: $3F000\n"  // from the table's logical bank size, before the loader's block
      "Menu pages:         1\n"
      "Menu entries:       2\n"
      "Menu programs:      1\n" +
      Fmt("Menu size:          $%X\n", menu) + Fmt("Image size:         $%X \n", imageSize) +
      "## CRT header: version=200; hwtype=00; rev=00; exrom/game=1/1; chw=128\n"
      "\n-- Image Items -----   Offs Bank-Offs Length Load CT  \n" +
      Fmt("   ZQ-Loader         000000 (00-0000)  %05X 0000 c128 ---- 00 ----7 LOAD RUN\n", loaderSize) +
      Fmt("write block:  offs=0  len=%X  ", loaderSize) + Hex8(loader) + "\n" +
      Fmt("   ZQ-Menu           %06X (00-%04X)  %05X\n", loaderSize, loaderSize, menu) +
      // The page header: 2 entries, no browser, not a ZQ type, type 10.
      Fmt("write block:  offs=%X  len=%X  43 01 AA 55 02 00 00 0A\n", loaderSize, menu) +
      Fmt("A  Gamma             %06X (00-%04X)  003E8 1C01 c128 ---- 3F ----7 LOAD RUN\n", program, program) +
      Fmt("write block:  offs=%X  len=3E8  ", program) + Hex8(body) + "\n" + "Image File ok.\n";
  const std::string section = "--- build cartridge menu \n";
  const size_t from = run.out.find(section);
  ASSERT_NE(from, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(from + section.size()), expected);
  EXPECT_EQ(run.err, Fmt("writing MegaBit 128 imagefile: banks=8  (size=%X)\n", imageSize));
}

}  // namespace
