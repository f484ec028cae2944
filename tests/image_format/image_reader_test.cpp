#include "image_format/image_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/file_io.h"
#include "core/verbosity.h"
#include "formats/crt.h"
#include "image_format/menu_layout.h"
#include "tools/image_fixture.h"
#include "support/test_support.h"

namespace zq {
namespace {

using namespace zqtest::image;

class ImageReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { SetVerbosity(0); }
  void TearDown() override { SetVerbosity(0); }

  std::unique_ptr<ImageReader> Reader(const std::vector<uint8_t>& bytes, const std::string& name = "menu.bin") {
    zqtest::WriteFile(dir.File(name), bytes);
    return ImageReaderNew(dir.File(name), std::nullopt, 1);
  }

  // Reads the image, capturing what it prints: standard output into `out`,
  // the error stream appended after a "|".
  int Read(ImageReader& reader, std::string& out) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int rc = ImageRead(reader);
    out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    if (!err.empty()) out += "|" + err;
    return rc;
  }

  zqtest::TempDir dir;
};

std::vector<uint8_t> SimpleImage() {
  Image img;
  Entry a{.name = "Alpha", .program = Pattern(100, 1)};
  Entry t{.name = "-- text --"};
  Entry b{.name = "Beta", .program = Pattern(40, 2), .startMode = 3, .startAddr = 0xC000};
  img.pages = {{a, t, b}};
  return Build(img).bytes;
}

TEST_F(ImageReaderTest, PetsciiToAsciiTable) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\xC8\x45\x4C\x4C\x4F", "Hello"},
      {"\xA0\xE0", "  "},
      {"\x93", "."},
      {"\x0D\x0A", "\n\n"},
      {"@`", "@`"},
      {"\x5F\x7F\x61", "\x7F_A"},  // $5F and $7F swap like the letters
      {"\xC0\xDF", "@_"},
      {"123 -+", "123 -+"},
      {"\x01\xFF\x80", "..."},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    PetsciiToAscii(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(ImageReaderTest, OpenFindsTheLoaderOrRefuses) {
  std::vector<uint8_t> withLoader = SimpleImage();
  withLoader.resize(2048);  // still holds the loader header
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int rc;
  } cases[] = {
      {"2047 bytes", std::vector<uint8_t>(withLoader.begin(), withLoader.end() - 1), -95},
      {"2048 bytes with a loader", withLoader, 0},
      {"12288 bytes without a loader", zqtest::Filled(12288, 0), -88},
      {"16384 bytes without a loader", zqtest::Filled(16384, 0), -87},
      {"16385 bytes without a loader", zqtest::Filled(16385, 0), -88},
  };
  for (const Case& c : cases) {
    auto reader = Reader(c.bytes);
    EXPECT_EQ(ImageOpen(*reader), c.rc) << c.what;
    // The data stays for the caller to classify.
    EXPECT_EQ(reader->data, c.bytes) << c.what;
    EXPECT_EQ(reader->size, c.bytes.size()) << c.what;
    // The same from memory.
    auto fromMemory = ImageReaderNew(std::string(), std::nullopt, 1);
    EXPECT_EQ(ImageOpenBuf(*fromMemory, c.bytes), c.rc) << c.what;
    EXPECT_EQ(fromMemory->data, c.bytes) << c.what;
    EXPECT_EQ(fromMemory->magicOffset, reader->magicOffset) << c.what;
  }
  auto missing = ImageReaderNew(dir.File("none.bin"), std::nullopt, 1);
  EXPECT_EQ(ImageOpen(*missing), -99);
  EXPECT_TRUE(missing->data.empty());
}

TEST_F(ImageReaderTest, ReversedImageIsReorderedAndRead) {
  // Five 8 KB banks stored last bank first: the loader lies in the last 8 KB.
  Image img;
  img.cartType = 7;  // Hucky-64K
  img.bankSizeP = 0x2000;
  img.minSize = 5 * 0x2000;
  img.pages = {{Entry{.name = "Game", .program = Pattern(0x300, 9)}}};
  std::vector<uint8_t> natural = Build(img).bytes;
  ASSERT_EQ(natural.size(), 40960u);
  std::vector<uint8_t> reversed;
  for (int k = 4; k >= 0; --k) reversed.insert(reversed.end(), natural.begin() + k * 0x2000, natural.begin() + (k + 1) * 0x2000);

  auto reader = Reader(reversed);
  ASSERT_EQ(ImageOpen(*reader), 0);
  EXPECT_EQ(reader->bankOrder, 1u);
  EXPECT_EQ(reader->bankSize, 8192u);
  EXPECT_EQ(reader->loaderBase, 40960u - 8192u);
  EXPECT_EQ(reader->data, natural);
  auto fromMemory = ImageReaderNew(std::string(), std::nullopt, 1);
  ASSERT_EQ(ImageOpenBuf(*fromMemory, reversed), 0);
  EXPECT_EQ(fromMemory->loaderBase, 40960u - 8192u);
  EXPECT_EQ(fromMemory->data, natural);

  std::string err;
  ASSERT_EQ(Read(*reader, err), 0) << err;
  EXPECT_EQ(reader->bankOrder, 1u);  // Hucky-64K keeps the reversed order
  EXPECT_EQ(reader->bankSize, 0x2000u);
  ASSERT_EQ(reader->count, 1);
  EXPECT_EQ(reader->head->size, 0x300u);
  EXPECT_EQ(reader->head->imageOffset, 0x200u + 67 + 26 + 1);

  // The same image for ZQ-1 (16 KB banks) ends in natural order.
  std::vector<uint8_t> zq1 = reversed;
  zq1[40960 - 8192 + 0x200 + 7] = 1;
  auto other = Reader(zq1, "zq1.bin");
  ASSERT_EQ(Read(*other, err), 0) << err;
  EXPECT_EQ(other->bankOrder, 0u);
  EXPECT_EQ(other->bankSize, 0x4000u);
}

TEST_F(ImageReaderTest, EntriesOfAllPagesAreNumberedAndBrowserRecordsSkipped) {
  Image img;
  img.browser = true;
  for (int p = 0; p < 3; ++p) {
    std::vector<Entry> page;
    for (int i = 0; i < 2; ++i)
      page.push_back(Entry{.name = "P" + std::to_string(p) + "E" + std::to_string(i),
                           .program = Pattern(20 + p * 2 + i, static_cast<uint8_t>(p * 2 + i))});
    img.pages.push_back(page);
  }
  zqtest::image::Built built = Build(img);
  auto reader = Reader(built.bytes);
  std::string err;
  ASSERT_EQ(Read(*reader, err), 0) << err;
  ASSERT_EQ(reader->count, 6);
  int i = 0;
  for (const ImageEntry* e = reader->head; e; e = e->next, ++i) {
    EXPECT_EQ(e->index, i);
    EXPECT_EQ(e->recordOffset, built.recordOffsets[i]);
    EXPECT_EQ(e->imageOffset, built.programOffsets[i]);
    EXPECT_EQ(e->size, 20u + (i / 2) * 2 + i % 2);
    std::string name;
    ASSERT_TRUE(EntryText(*e, 0, 18, name));
    PetsciiToAscii(name);
    EXPECT_EQ(name, "P" + std::to_string(i / 2) + "E" + std::to_string(i % 2));
  }
  // The header fields are those of the last page.
  EXPECT_EQ(reader->magicOffset, built.pageOffsets[2]);
  EXPECT_EQ(reader->entryOffset, built.pageOffsets[2] + 67);
  EXPECT_EQ(reader->pageEntries, 2);
  EXPECT_EQ(reader->hasFb, 1);
  EXPECT_EQ(reader->imageType, "zq-1");
  EXPECT_EQ(reader->builderVersion, " V1.16");
  EXPECT_EQ(reader->systemType, 64u);
}

// A damaged first page header: its bytes, the error line and the result.
TEST_F(ImageReaderTest, DamagedImagesAreRefused) {
  const std::vector<uint8_t> good = SimpleImage();
  const size_t header = 0x200;
  const size_t firstRecord = header + 67;
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, uint8_t>> patch;
    int readHeaderRc;
    std::string line;  // the reader's own line before the summary (standard output)
  } cases[] = {
      {"no signature", {{header + 2, 0xAB}}, -90, "** bad ZQ image, missing magic block\n"},
      {"size 66", {{header, 66}}, -90, "** bad ZQ image version for DUMP: version=1; size=66\n"},
      {"version 2", {{header + 1, 2}}, -90, "** bad ZQ image version for DUMP: version=2; size=67\n"},
      {"100 entries", {{header + 4, 100}}, -94, ""},
      {"cartridge type 0", {{header + 7, 0}}, -77, ""},
      {"distance 0 on page 1 of 2", {{header + 63, 0}, {header + 64, 0}, {header + 65, 2}}, -90,
       "** bad ZQ image, page chain does not advance: page 1/2\n"},
      {"next page inside this one", {{header + 63, 67}, {header + 64, 0}, {header + 65, 2}}, -90,
       "** bad ZQ image, page chain does not advance: page 1/2\n"},
      {"chain running off the end", {{header + 63, 0xFF}, {header + 64, 0xFF}, {header + 65, 2}}, -90,
       "** bad ZQ image, missing magic block\n"},
      {"entry record shorter than its fixed part", {{firstRecord, 18}}, -90,
       "** bad ZQ image, entry record too short: offset=$243; size=18\n"},
      {"entry record of length 0", {{firstRecord, 0}}, -90,
       "** bad ZQ image, entry record too short: offset=$243; size=0\n"},
      // Pages count from 1 to the number of the first header.
      {"first page numbered 2", {{header + 66, 2}}, -90, "** bad ZQ image, page 2/1 where page 1/1 was expected\n"},
      {"first page numbered 0", {{header + 66, 0}}, -90, "** bad ZQ image, page 0/1 where page 1/1 was expected\n"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    for (auto [at, value] : c.patch) bytes[at] = value;
    auto reader = Reader(bytes);
    std::string err;
    EXPECT_EQ(Read(*reader, err), -90) << c.what;
    EXPECT_EQ(err, c.line + "error reading image header. rc=" + std::to_string(c.readHeaderRc) + "\n") << c.what;
  }
}

// The largest raw image follows from the cartridge-type table: each type's
// bank size times the banks its files are written with, or the banks an
// entry record names where its files have no limit of their own (the
// command line refuses a ROM size of more). Its CRT file in 8K packets is
// the largest CRT file.
TEST(ImageFileRead, TheLargestImageFollowsFromTheTable) {
  size_t count = 0;
  const CartTypeInfo* table = CartTypeTable(count);
  size_t largest = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t banks = table[i].files.maxBanks != 0 ? table[i].files.maxBanks : entry_record::kMaxBanks;
    largest = std::max<size_t>(largest, size_t{table[i].bankSizeP} * banks);
  }
  EXPECT_EQ(kMaxImageSize, largest);
  EXPECT_EQ(crt::kMaxFileSize, crt::kHeaderSize + kMaxImageSize / 0x2000 * (crt::kChipHeaderSize + 0x2000));
  EXPECT_EQ(kMaxImageFileSize, crt::kMaxFileSize);
}

// A raw image is taken up to kMaxImageSize bytes, a file with the CRT
// signature up to kMaxImageFileSize; larger ones, and endless input, are
// refused (files with holes: nothing is written).
TEST(ImageFileRead, RawImagesAndCrtFilesUpToTheirLargest) {
  zqtest::TempDir dir;
  const std::string signature = "C64 CARTRIDGE   ";
  const std::vector<uint8_t> crtStart(signature.begin(), signature.end());
  struct Case {
    const char* name;
    bool crt;
    size_t size;
    int rc;
  };
  for (const Case& c : {Case{"raw", false, kMaxImageSize, 0}, Case{"raw+1", false, kMaxImageSize + 1, kFileTooLarge},
                        Case{"crt", true, kMaxImageFileSize, 0}, Case{"crt+1", true, kMaxImageFileSize + 1, kFileTooLarge}}) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    zqtest::WriteFile(path, c.crt ? crtStart : std::vector<uint8_t>{0});
    std::filesystem::resize_file(path, c.size);
    std::vector<uint8_t> out;
    EXPECT_EQ(ImageFileRead(path, out), c.rc);
    EXPECT_EQ(out.size(), c.rc == 0 ? c.size : 0u);
  }
  std::vector<uint8_t> out;
  EXPECT_EQ(ImageFileRead("/dev/zero", out), kFileTooLarge);
  EXPECT_EQ(ImageFileRead(dir.File("missing"), out), -99);
}

TEST_F(ImageReaderTest, NinetyNineEntriesAreAccepted) {
  Image img;
  img.pages.resize(1);
  for (int i = 0; i < 99; ++i) img.pages[0].push_back(Entry{.name = "T" + std::to_string(i)});
  auto reader = Reader(Build(img).bytes);
  std::string err;
  ASSERT_EQ(Read(*reader, err), 0) << err;
  EXPECT_EQ(reader->count, 99);
}

TEST_F(ImageReaderTest, RecordsAreReadOnlyWithinTheirBounds) {
  // A record cut off by the end of the data keeps what could be read, the
  // rest zero; a record whose texts lack their NULs ends them at its end.
  std::vector<uint8_t> bytes = SimpleImage();
  const size_t header = 0x200;
  const size_t last = bytes.size() - 10;
  bytes[header + 4] = 1;
  bytes[header + 63] = static_cast<uint8_t>((last - header) & 0xFF);
  bytes[header + 64] = static_cast<uint8_t>((last - header) >> 8);
  bytes[header + 65] = 2;
  // Page 2 would begin 10 bytes before the end: its header runs off the end.
  auto reader = Reader(bytes);
  std::string err;
  EXPECT_EQ(Read(*reader, err), -90);
  EXPECT_EQ(reader->count, 1);  // the entry of page 1 stays

  // Now a one-entry page whose record starts 30 bytes before the end and
  // claims 60 bytes, with no NUL in what is there.
  std::vector<uint8_t> cut = SimpleImage();
  const size_t start = cut.size() - 30;
  cut[header + 4] = 1;
  cut[header + 63] = static_cast<uint8_t>((start - 67 - header) & 0xFF);
  cut[header + 64] = static_cast<uint8_t>((start - 67 - header) >> 8);
  cut[header + 65] = 2;
  std::copy(cut.begin() + header, cut.begin() + header + 67, cut.begin() + static_cast<long>(start - 67));
  cut[start - 67 + 66] = 2;
  cut[start - 67 + 4] = 1;
  std::fill(cut.begin() + static_cast<long>(start), cut.end(), 'A');
  cut[start] = 60;
  auto r2 = Reader(cut, "cut.bin");
  ASSERT_EQ(Read(*r2, err), 0) << err;
  ASSERT_EQ(r2->count, 2);
  const ImageEntry& e = *r2->head->next;
  ASSERT_EQ(e.record.size(), 60u);
  EXPECT_EQ(e.record[29], 'A');
  EXPECT_EQ(e.record[30], 0);  // beyond the data
  std::string name;
  ASSERT_TRUE(EntryText(e, 0, 100, name));
  EXPECT_EQ(name, std::string(12, 'A'));

  // Texts without any NUL inside the record end at the record's end.
  ImageEntry open;
  open.record.assign(25, 'B');
  ASSERT_TRUE(EntryText(open, 0, 100, name));
  EXPECT_EQ(name, std::string(7, 'B'));
  EXPECT_FALSE(EntryText(open, 1, 100, name));
  EXPECT_EQ(EntryWord(open, 24), 0);
}

TEST_F(ImageReaderTest, MegaBitImageOffsetsUsePhysicalBanks) {
  Image img;
  img.cartType = 10;
  img.bankSizeP = 0x8000;
  img.c128Header = true;
  img.minSize = 3 * 0x8000;
  img.pages = {{Entry{.name = "Far", .program = Pattern(0x80, 3), .hardware = 0x80, .at = 2 * 0x8000 + 0x100}}};
  auto reader = Reader(Build(img).bytes);
  std::string err;
  ASSERT_EQ(Read(*reader, err), 0) << err;
  ASSERT_EQ(reader->count, 1);
  EXPECT_EQ(reader->head->bank, 2);
  EXPECT_EQ(reader->head->offset, 0x100);
  EXPECT_EQ(reader->head->imageOffset, 0x10100u);
  EXPECT_EQ(reader->bankSize, 0x7E00u);
  EXPECT_EQ(reader->systemType, 128u);
}

TEST_F(ImageReaderTest, ProgramsStepOverTheBankHoleAndTail) {
  // MegaBit-128 bank geometry from the loader's property block: window
  // $8000-$FF00, hole $D700-$D800. A program stored from $5600 in bank 0
  // runs $100 bytes, skips the hole, runs to $7F00 and goes on in bank 1.
  Image img;
  img.cartType = 10;
  img.bankSizeP = 0x8000;
  img.c128Header = true;
  img.propBlock = std::vector<uint8_t>{12, 10, 0x00, 0x80, 0x00, 0x80, 0x00, 0xFF, 0x00, 0xD7, 0x00, 0xD8};
  img.minSize = 2 * 0x8000;
  img.pages = {{Entry{.name = "Span", .program = {1}, .at = 0x5600}}};
  std::vector<uint8_t> bytes = Build(img).bytes;
  const std::vector<uint8_t> program = Pattern(0x100 + 0x2700 + 0x50, 5);
  const size_t record = 0x200 + 67;
  bytes[record + 2] = static_cast<uint8_t>(program.size());
  bytes[record + 3] = static_cast<uint8_t>(program.size() >> 8);
  std::copy_n(program.begin(), 0x100, bytes.begin() + 0x5600);
  std::copy_n(program.begin() + 0x100, 0x2700, bytes.begin() + 0x5800);
  std::copy_n(program.begin() + 0x2800, 0x50, bytes.begin() + 0x8000);

  auto reader = Reader(bytes);
  std::string err;
  ASSERT_EQ(Read(*reader, err), 0) << err;
  std::vector<uint8_t> read;
  ASSERT_EQ(ImageReadProgram(*reader, *reader->head, read), 0);
  EXPECT_EQ(read, program);

  // Without the property block the program is read in one run.
  img.propBlock.reset();
  std::vector<uint8_t> plain = Build(img).bytes;
  std::copy(bytes.begin() + 0x1000, bytes.end(), plain.begin() + 0x1000);
  plain[record + 2] = bytes[record + 2];
  plain[record + 3] = bytes[record + 3];
  auto r2 = Reader(plain, "plain.bin");
  ASSERT_EQ(Read(*r2, err), 0) << err;
  ASSERT_EQ(ImageReadProgram(*r2, *r2->head, read), 0);
  EXPECT_EQ(read, std::vector<uint8_t>(plain.begin() + 0x5600, plain.begin() + 0x5600 + program.size()));
}

TEST_F(ImageReaderTest, HolesAtTheBankStartAreSteppedOverAndFullHolesIgnored) {
  // Window $8000-$FF00 in both cases. A hole opening the bank is stepped over
  // after the tail as well; a hole that fills the whole window describes no
  // bank, so the program is read in one run (and the read ends).
  struct Case {
    const char* what;
    uint8_t gapUB;                                 // high byte; the hole starts at $8000
    std::vector<std::pair<size_t, size_t>> runs;  // image offset and length of each stored piece
  } cases[] = {
      {"hole $8000-$8100", 0x81, {{0x7E00, 0x100}, {0x8100, 0x50}}},
      {"hole over the whole window", 0xFF, {{0x7E00, 0x150}}},
  };
  for (const Case& c : cases) {
    Image img;
    img.cartType = 10;
    img.bankSizeP = 0x8000;
    img.c128Header = true;
    img.propBlock = std::vector<uint8_t>{12, 10, 0x00, 0x80, 0x00, 0x80, 0x00, 0xFF, 0x00, 0x80, 0x00, c.gapUB};
    img.minSize = 2 * 0x8000;
    img.pages = {{Entry{.name = "Span", .program = {1}, .at = 0x7E00}}};
    std::vector<uint8_t> bytes = Build(img).bytes;
    const std::vector<uint8_t> program = Pattern(0x150, 6);
    const size_t record = 0x200 + 67;
    bytes[record + 2] = static_cast<uint8_t>(program.size());
    bytes[record + 3] = static_cast<uint8_t>(program.size() >> 8);
    size_t from = 0;
    for (auto [at, length] : c.runs) {
      std::copy_n(program.begin() + static_cast<long>(from), length, bytes.begin() + static_cast<long>(at));
      from += length;
    }
    auto reader = Reader(bytes);
    std::string err;
    ASSERT_EQ(Read(*reader, err), 0) << c.what << err;
    std::vector<uint8_t> read;
    ASSERT_EQ(ImageReadProgram(*reader, *reader->head, read), 0) << c.what;
    EXPECT_EQ(read, program) << c.what;
  }
}

TEST_F(ImageReaderTest, PrintEntryShowsHelpLinesAndProgramFields) {
  Image img;
  Entry e{.name = "Game", .help = {"first line", "Second"}, .program = Pattern(32, 1), .loadAddr = 0x1000,
          .startMode = 3, .startAddr = 0x1234, .config = 0x40, .confReg = 0x41};
  img.pages = {{e, Entry{.name = "text"}}};
  zqtest::image::Built built = Build(img);
  auto reader = Reader(built.bytes);
  std::string err;
  ASSERT_EQ(Read(*reader, err), 0) << err;
  SetVerbosity(4);
  ::testing::internal::CaptureStdout();
  for (const ImageEntry* x = reader->head; x; x = x->next) (void)ImagePrintEntry(*x);
  std::string out = ::testing::internal::GetCapturedStdout();
  char node1[64], node2[64];
  std::snprintf(node1, sizeof node1, "Node:            %p\n", static_cast<const void*>(reader->head));
  std::snprintf(node2, sizeof node2, "Node:            %p\n", static_cast<const void*>(reader->head->next));
  const uint32_t at = built.programOffsets[0];
  char prog[256];
  std::snprintf(prog, sizeof prog,
                "Prog Bank:       0\nProg Offset:     %04X\nProg Size:       0020\nImage Offset:    %06X\n", at, at);
  EXPECT_EQ(out, std::string("---------------------\n") + node1 + "Entry Offset:    0243\n" +
                     "Entry Size:      002A\n" + "Entry Name:      'Game'\n" + "Help text lines: 2\n" +
                     "Help Line 0:     'first line'\n" + "Help Line 1:     'Second'\n" + prog +
                     "ConfREG:         41\nConfZQR:         40\nStart Address:   1234\nStart Type:      03\n"
                     "Load Address:    1000\nLoad Type:       01\n"
                     "---------------------\n" + node2 + "Entry Offset:    026D\n" +
                     "Entry Size:      001A\n" + "Entry Name:      'text'\n");
}

}  // namespace
}  // namespace zq
