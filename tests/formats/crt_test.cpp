/*
 * Checks the CRT cartridge file code in both directions: headers made by kind and system, chip
 * packets added to them, the bytes written, and the same layout parsed back. Write tests run
 * CrtCreateHeader, then CrtAddChip, then Written, and compare raw big-endian fields or a whole
 * expected file. Read tests build images by hand from the fixtures, so a mistake shared by writer
 * and reader cannot hide there. Parsed packets point into the image they came from, so the image
 * vector has to outlive the header. Most failures are told apart by return code: -1 for the
 * signature, -2 for size.
 */
#include "formats/crt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/fprop.h"
#include "formats/fixtures.h"

namespace zq {
namespace {

using namespace fixtures;

// What CrtWriteStream puts into a stream.
std::vector<uint8_t> Written(const CrtHeader& header, int& rc) {
  // The writer's result comes back through rc, so callers assert rc before they look at the bytes.
  return StreamBytes([&](std::FILE* f) { return CrtWriteStream(header, f); }, rc);
}

// Big-endian: bytes 01 3C give 0x013C, that is 316. There is no bounds check, so the caller must
// first make sure that o + 1 lies inside b.
uint16_t Be16At(const std::vector<uint8_t>& b, size_t o) {
  return static_cast<uint16_t>(b[o] << 8 | b[o + 1]);
}
// The high half is widened to uint32_t before the shift; as a promoted int, a value of 0x8000 or
// more would be shifted into the sign bit.
uint32_t Be32At(const std::vector<uint8_t>& b, size_t o) {
  return static_cast<uint32_t>(Be16At(b, o)) << 16 | Be16At(b, o + 2);
}

// The boards' numbers and revisions are stated in crt_hardware_test.cpp;
// here each kind and system names the board its header is made for.
constexpr CrtBoard kPlain = CrtBoard::kGeneric;
// The plain boards all have hardware type 0 and revision 0, but they are separate rows because the
// number only has meaning within its system's list.
constexpr CrtBoard kPlain128 = CrtBoard::kC128Plain;
constexpr CrtBoard kPlain264 = CrtBoard::kPlain264;

TEST(Crt, CreateHeaderForEveryKindAndSystem) {
  // The same kind can mean different boards: 17 is a plain board on systems 64 and 128 but
  // kMagicCart264 on 16. On system 128 the version also depends on the kind, 0x0200 for 10 and 11
  // but 0x0100 for 1 and 17. System 0 gives the C64 header.
  struct Case {
    int32_t kind, system;
    const char* signature;
    uint16_t version;
    CrtBoard board;
    // The line levels as stored in the file. The C64 rows for kinds 1, 2 and 3 are the pairs from
    // which CrtGetHeader later derives the class again.
    uint8_t exrom, game;
  } cases[] = {
      {0, 64, "C64 CARTRIDGE   ", 0x0100, kPlain, 1, 1},
      {1, 64, "C64 CARTRIDGE   ", 0x0100, kPlain, 0, 1},
      {2, 64, "C64 CARTRIDGE   ", 0x0100, kPlain, 0, 0},
      {3, 64, "C64 CARTRIDGE   ", 0x0100, kPlain, 1, 0},
      {4, 64, "C64 CARTRIDGE   ", 0x0100, CrtBoard::kZq1, 0, 0},
      {5, 64, "C64 CARTRIDGE   ", 0x0100, CrtBoard::kZq15, 0, 0},
      {6, 64, "C64 CARTRIDGE   ", 0x0100, CrtBoard::kZq2, 0, 0},
      {7, 64, "C64 CARTRIDGE   ", 0x0100, CrtBoard::kMagicDesk, 0, 1},
      {8, 64, "C64 CARTRIDGE   ", 0x0100, CrtBoard::kEasyFlash, 1, 0},
      {9, 64, "C64 CARTRIDGE   ", 0x0100, CrtBoard::kHucky64, 0, 1},
      {10, 64, "C64 CARTRIDGE   ", 0x0100, kPlain, 1, 1},
      {11, 64, "C64 CARTRIDGE   ", 0x0100, kPlain, 1, 1},
      {12, 64, "C64 CARTRIDGE   ", 0x0100, kPlain, 1, 1},
      {17, 64, "C64 CARTRIDGE   ", 0x0100, kPlain, 1, 1},
      {13, 64, "C64 CARTRIDGE   ", 0x0100, kPlain, 1, 1},
      {17, 128, "C128 CARTRIDGE  ", 0x0100, kPlain128, 1, 1},
      {11, 16, "PLUS4 CARTRIDGE ", 0x0200, kPlain264, 0, 0},
      {10, 128, "C128 CARTRIDGE  ", 0x0200, kPlain128, 1, 1},
      {11, 128, "C128 CARTRIDGE  ", 0x0200, CrtBoard::kMagicDesk128, 1, 1},
      {1, 128, "C128 CARTRIDGE  ", 0x0100, kPlain128, 1, 1},
      {12, 16, "PLUS4 CARTRIDGE ", 0x0200, kPlain264, 0, 0},
      {17, 16, "PLUS4 CARTRIDGE ", 0x0200, CrtBoard::kMagicCart264, 0, 0},
      {8, 16, "PLUS4 CARTRIDGE ", 0x0200, kPlain264, 0, 0},
      {2, 0, "C64 CARTRIDGE   ", 0x0100, kPlain, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " system " << c.system);
    std::unique_ptr<CrtHeader> header;
    ASSERT_EQ(CrtCreateHeader(header, c.kind, "zq-lOADER", c.system), 0);
    // Without packets the written file is the bare 64-byte header, which is why its exact size can
    // be asserted before fixed offsets are read.
    EXPECT_TRUE(header->chips.empty());
    int rc = 0;
    std::vector<uint8_t> bytes = Written(*header, rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), c.signature);
    // Offset 16 holds the header length, 20 the version, 22 the hardware type, 24 and 25 the two
    // lines and 26 the revision.
    EXPECT_EQ(Be32At(bytes, 16), 64u);
    EXPECT_EQ(Be16At(bytes, 20), c.version);
    EXPECT_EQ(Be16At(bytes, 22), CrtHardwareType(c.board));
    EXPECT_EQ(bytes[24], c.exrom);
    EXPECT_EQ(bytes[25], c.game);
    EXPECT_EQ(bytes[26], CrtBoardRow(c.board).revision);
    // The bank order can be asked of a finished header or of a kind and system. Both answers must
    // match the board's row, or banks would be stored in one order and read in the other.
    EXPECT_EQ(CrtStoresBanksReversed(*header), CrtBoardRow(c.board).banksReversed);
    EXPECT_EQ(CrtKindBanksReversed(c.kind, c.system), CrtBoardRow(c.board).banksReversed);
    // Bytes 27 to 31 are reserved space between the revision and the name and must be written as
    // zeros.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 27, bytes.begin() + 32), std::vector<uint8_t>(5, 0));
    std::vector<uint8_t> name = {'z', 'q', '-', 'l', 'O', 'A', 'D', 'E', 'R'};
    // The name keeps its letter case and is filled with zeros up to the 32 bytes of its field.
    name.resize(32, 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32, bytes.end()), name);
  }
}

TEST(Crt, WritesPacketsAndCutsLongNames) {
  std::unique_ptr<CrtHeader> header;
  std::string name40(40, 'N');
  // The letters differ by position, so the cut is visible: 32 characters are kept, the last being
  // index 31, 31 % 26 = 5, an F.
  for (int i = 0; i < 40; ++i) name40[i] = static_cast<char>('A' + i % 26);
  ASSERT_EQ(CrtCreateHeader(header, kCrt8K, name40, 64), 0);
  // An odd and a larger size show that data is written without padding and that both bytes of the
  // length fields are used.
  std::vector<uint8_t> a = {1, 2, 3}, b(300, 0x5A);
  ASSERT_EQ(CrtAddChip(*header, a, kChipFlash, 0, 0x8000), 0);
  ASSERT_EQ(CrtAddChip(*header, b, kChipRom, 0x0102, 0xA000), 0);
  int rc = 0;
  std::vector<uint8_t> bytes = Written(*header, rc);
  ASSERT_EQ(rc, 0);
  // A packet's length counts its 16 header bytes, its data size does not: 3 bytes give 19 and 3,
  // 300 bytes give 316 (0x013C) and 300 (0x012C). Type, bank and address follow the length, each
  // as a big-endian word.
  std::vector<uint8_t> expected = Concat({
      CrtHeaderBytes({.exrom = 0, .game = 1, .name = name40.substr(0, 32)}),
      {'C', 'H', 'I', 'P', 0, 0, 0, 19, 0, 2, 0, 0, 0x80, 0, 0, 3, 1, 2, 3},
      {'C', 'H', 'I', 'P', 0, 0, 0x01, 0x3C, 0, 0, 1, 2, 0xA0, 0, 0x01, 0x2C},
      b,
  });
  EXPECT_EQ(bytes, expected);
}

TEST(Crt, AddChipRefusesMoreThan65535Bytes) {
  std::unique_ptr<CrtHeader> header;
  ASSERT_EQ(CrtCreateHeader(header, kCrt16K, "X", 64), 0);
  // One byte more than the packet's 16-bit size field can state. The refusal must leave the chip
  // list as it was.
  std::vector<uint8_t> big(65536, 1);
  EXPECT_EQ(CrtAddChip(*header, big, kChipRom, 0, 0x8000), -3);
  EXPECT_TRUE(header->chips.empty());
  EXPECT_EQ(CrtAddChip(*header, Bytes(big).first(65535), kChipRom, 0, 0x8000), 0);
  ASSERT_EQ(header->chips.size(), 1u);
  EXPECT_EQ(header->chips[0].dataSize, 65535);
  // 65535 + 16 = 65551 no longer fits 16 bits, so the packet length needs a wider type than the
  // data size.
  EXPECT_EQ(header->chips[0].packetLength, 65551u);
}

TEST(Crt, GetHeaderFieldsAndClass) {
  struct Case {
    // For hardware type 0 the class comes from the two lines, where any value but zero counts as
    // set: 7 and 9 act as 1 and 1 and give class 0, and 0x80 acts as 1.
    uint16_t hwType;
    uint8_t exrom, game;
    int32_t crtClass;
  } cases[] = {
      {0, 0, 0, 2}, {0, 0, 1, 1}, {0, 1, 0, 3}, {0, 1, 1, 0}, {0, 7, 9, 0}, {0, 0, 0x80, 1},
      // The Magic Desk, EasyFlash and 64K boards name their kind (any
      // revision of the 64K board); other numbers go by the lines.
      {CrtHardwareType(CrtBoard::k64K), 1, 1, 9},
      {CrtHardwareType(CrtBoard::kMagicDesk), 0, 0, 7},
      {CrtHardwareType(CrtBoard::kEasyFlash), 0, 1, 8},
      {CrtHardwareType(CrtBoard::kZq1), 0, 0, 2},
      {1, 1, 0, 3},
  };
  for (const Case& c : cases) {
    // Revision 3 is used in each row, so a board that is recognised here is recognised by its
    // number alone.
    auto bytes = CrtHeaderBytes({.version = 0x0200, .hardwareType = c.hwType, .exrom = c.exrom,
                                 .game = c.game, .revision = 3, .name = "NAME"});
    CrtHeader header;
    ASSERT_EQ(CrtGetHeader(header, bytes), 0);
    EXPECT_EQ(header.crtClass, c.crtClass) << c.hwType << " " << int(c.exrom) << " " << int(c.game);
    EXPECT_EQ(header.hardwareType, c.hwType);
    EXPECT_EQ(header.version, 0x0200);
    EXPECT_EQ(header.revision, 3);
    EXPECT_EQ(header.headerLength, 64u);
    EXPECT_EQ(header.name, "NAME");
  }
  // A name that fills its field has no zero behind it; reading must stop after 32 characters by
  // count.
  auto full = CrtHeaderBytes({.name = std::string(32, 'Q')});
  CrtHeader header;
  ASSERT_EQ(CrtGetHeader(header, full), 0);
  EXPECT_EQ(header.name, std::string(32, 'Q'));
}

TEST(Crt, SignaturesAndSizes) {
  struct Case {
    std::vector<uint8_t> bytes;
    // The two expected results differ because CrtGetHeader needs 64 bytes while CrtReadBuf needs
    // 96: 64 + 31 = 95 is refused with -2 and 64 + 32 is accepted, even with no packet in it.
    int header, read;
  } cases[] = {
      {CrtHeaderBytes({}), 0, -2},
      {Concat({CrtHeaderBytes({}), std::vector<uint8_t>(31, 0)}), 0, -2},
      {Concat({CrtHeaderBytes({}), std::vector<uint8_t>(32, 0)}), 0, 0},
      {Concat({CrtHeaderBytes({.signature = "C128 CARTRIDGE  "}), std::vector<uint8_t>(32, 0)}), -1, -1},
      {Concat({CrtHeaderBytes({.signature = "C64 CARTRIDGE  X"}), std::vector<uint8_t>(32, 0)}), -1, -1},
      {Cut(CrtHeaderBytes({}), 63), -2, -2},
  };
  for (const Case& c : cases) {
    CrtHeader header;
    EXPECT_EQ(CrtGetHeader(header, c.bytes), c.header) << c.bytes.size();
    std::unique_ptr<CrtHeader> read;
    EXPECT_EQ(CrtReadBuf(read, c.bytes), c.read) << c.bytes.size();
    // A failed read must leave the pointer null, so callers can test either the code or the
    // pointer.
    EXPECT_EQ(read != nullptr, c.read == 0);
  }
}

TEST(Crt, SystemFromTheSignature) {
  struct Case {
    const char* signature;
    int32_t system;
  } cases[] = {
      {"C64 CARTRIDGE   ", kSystemC64},  {"C128 CARTRIDGE  ", kSystemC128}, {"PLUS4 CARTRIDGE ", kSystem264},
      {"C64 CARTRIDGE  X", 0},           {"C16 CARTRIDGE   ", 0},
  };
  // Near misses give 0, not a default system: one changed padding character is enough to fail the
  // match.
  for (const Case& c : cases) {
    EXPECT_EQ(CrtSignatureSystem(CrtHeaderBytes({.signature = c.signature})), c.system) << c.signature;
  }
  // The signature must be whole.
  EXPECT_EQ(CrtSignatureSystem(Cut(CrtHeaderBytes({.signature = "C128 CARTRIDGE  "}), 15)), 0);
  EXPECT_EQ(CrtSignatureSystem({}), 0);
}

TEST(Crt, SixteenKFromTwoPacketsReadsBackInFileOrder) {
  std::vector<uint8_t> lo(8192), hi(8192);
  for (size_t i = 0; i < 8192; ++i) {
    // The two halves run in opposite directions, starting at 0x00 and 0xFF, so exchanged halves
    // cannot compare equal.
    lo[i] = static_cast<uint8_t>(i);
    hi[i] = static_cast<uint8_t>(0xFF - i);
  }
  auto image = Concat({CrtHeaderBytes({.exrom = 0, .game = 0}), CrtChipBytes(0, 0, 0x8000, lo),
                       CrtChipBytes(0, 0, 0xA000, hi)});
  std::unique_ptr<CrtHeader> header;
  ASSERT_EQ(CrtReadBuf(header, image), 0);
  EXPECT_EQ(header->crtClass, kCrt16K);
  ASSERT_EQ(header->chips.size(), 2u);
  EXPECT_EQ(header->chips[0].loadAddr, 0x8000);
  EXPECT_EQ(header->chips[1].loadAddr, 0xA000);
  EXPECT_EQ(header->chips[1].packetLength, 8208u);
  std::vector<uint8_t> content;
  ASSERT_EQ(CrtGetContent(*header, content), 0);
  EXPECT_EQ(content, Concat({lo, hi}));

  // The $A000 packet first gives its bytes first: load addresses play no part.
  auto swapped = Concat({CrtHeaderBytes({.exrom = 0, .game = 0}), CrtChipBytes(0, 0, 0xA000, hi),
                         CrtChipBytes(0, 0, 0x8000, lo)});
  // The header and content of the first read are reused on purpose: the second read has to replace
  // both, not add to them.
  ASSERT_EQ(CrtReadBuf(header, swapped), 0);
  ASSERT_EQ(CrtGetContent(*header, content), 0);
  EXPECT_EQ(content, Concat({hi, lo}));
}

TEST(Crt, PacketWalkEndsAtMalformedPackets) {
  std::vector<uint8_t> d16(16, 0x11), d20(20, 0x22);
  auto head = CrtHeaderBytes({});
  // Damaged packets are not an error: the read still returns 0 and keeps the packets found before
  // the walk stopped. A packet with a bad length can itself be taken if its data lies inside the
  // image, since the length only says where the next one starts; a length of 0 is the exception.
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    std::vector<size_t> dataSizes;  // of the packets taken
  } cases[] = {
      {"two packets", Concat({head, CrtChipBytes(0, 0, 0x8000, d16), CrtChipBytes(0, 1, 0x8000, d20)}),
       {16, 20}},
      {"length 0 ends the walk",
       Concat({head, CrtChipBytes(0, 0, 0x8000, d16), CrtChipBytes(0, 0, 0x8000, d16, 0), CrtChipBytes(0, 0, 0, d16)}),
       {16}},
      {"data beyond the image refused", Concat({head, CrtChipBytes(0, 0, 0x8000, d16),
                                                CrtChipBytes(0, 0, 0x8000, d20, -1, 21)}),
       {16}},
      {"huge length stops", Concat({head, CrtChipBytes(0, 0, 0x8000, d16, 0xFFFFFFFF), CrtChipBytes(0, 0, 0, d16)}),
       {16}},
      {"short length steps into the packet", Concat({head, CrtChipBytes(0, 0, 0x8000, d16, 8), d16}), {16}},
      {"last packet under 16 data bytes is not taken",
       Concat({head, CrtChipBytes(0, 0, 0x8000, d16), CrtChipBytes(0, 0, 0x8000, {1, 2, 3})}), {16}},
      {"no tag", Concat({head, Patched(CrtChipBytes(0, 0, 0x8000, d16), 0, 'c')}), {}},
      {"header length past the end", Concat({CrtHeaderBytes({.headerLength = 0x7FFFFFFF}), CrtChipBytes(0, 0, 0, d16)}),
       {}},
      {"header length 0x20 walks from the name field",
       Concat({CrtHeaderBytes({.headerLength = 0x20}), CrtChipBytes(0, 0, 0, d16)}), {}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CrtHeader> header;
    ASSERT_EQ(CrtReadBuf(header, c.image), 0) << c.what;
    std::vector<size_t> sizes;
    for (const CrtChip& chip : header->chips) sizes.push_back(chip.data.size());
    EXPECT_EQ(sizes, c.dataSizes) << c.what;
  }
}

TEST(Crt, NameFieldStartingWithChipIsAPacket) {
  // Header length 0x20: the walk starts at the name field, which here holds
  // a packet header with 16 data bytes behind it.
  std::vector<uint8_t> packet = CrtChipBytes(0, 0, 0x8000, std::vector<uint8_t>(16, 7));
  std::vector<uint8_t> image = CrtHeaderBytes({.headerLength = 0x20});
  // Drops the blank name field, so that the packet lands at offset 32, where the header length
  // points.
  image.resize(32);
  image.insert(image.end(), packet.begin(), packet.end());
  // 32 header bytes and a 32-byte packet make 64; the zeros bring the image to the 96 bytes that
  // CrtReadBuf requires.
  image.resize(96, 0);
  std::unique_ptr<CrtHeader> header;
  ASSERT_EQ(CrtReadBuf(header, image), 0);
  ASSERT_EQ(header->chips.size(), 1u);
  // 32 + 16 packet header bytes = 48. Comparing addresses, not values, shows that the chip refers
  // to the image itself and holds no copy.
  EXPECT_EQ(header->chips[0].data.data(), image.data() + 48);
}

TEST(Crt, ContentOfAFileWithoutDataIsEmpty) {
  auto image = Concat({CrtHeaderBytes({}), std::vector<uint8_t>(32, 0)});
  std::unique_ptr<CrtHeader> header;
  ASSERT_EQ(CrtReadBuf(header, image), 0);
  // A marker value: with no data the result is 1 and the caller's vector must keep what it held.
  std::vector<uint8_t> content = {4};
  EXPECT_EQ(CrtGetContent(*header, content), 1);
  EXPECT_EQ(content, std::vector<uint8_t>{4});
}

TEST(Crt, RoundTripAndEveryCut) {
  // The packets take 40 + 16 = 56 and 17 + 16 = 33 bytes, so the file has 64 + 56 + 33 = 153. With
  // 17 data bytes, a cut of one byte still leaves 16, and the second packet must be refused for
  // its stated size alone.
  std::vector<uint8_t> d1(40), d2(17);
  for (size_t i = 0; i < d1.size(); ++i) d1[i] = static_cast<uint8_t>(i * 3);
  for (size_t i = 0; i < d2.size(); ++i) d2[i] = static_cast<uint8_t>(i + 100);
  std::unique_ptr<CrtHeader> made;
  ASSERT_EQ(CrtCreateHeader(made, kCrtUltimax, "ROUND", 64), 0);
  ASSERT_EQ(CrtAddChip(*made, d1, kChipRom, 0, 0xE000), 0);
  ASSERT_EQ(CrtAddChip(*made, d2, kChipRam, 1, 0xF000), 0);
  int rc = 0;
  std::vector<uint8_t> full = Written(*made, rc);
  ASSERT_EQ(rc, 0);

  std::unique_ptr<CrtHeader> read;
  ASSERT_EQ(CrtReadBuf(read, full), 0);
  EXPECT_EQ(read->name, "ROUND");
  // The file stores no kind, so the class has to come back from the hardware type and the line
  // levels.
  EXPECT_EQ(read->crtClass, kCrtUltimax);
  ASSERT_EQ(read->chips.size(), 2u);
  EXPECT_EQ(read->chips[1].chipType, kChipRam);
  EXPECT_EQ(read->chips[1].bank, 1);
  EXPECT_EQ(read->chips[1].loadAddr, 0xF000);
  std::vector<uint8_t> content;
  ASSERT_EQ(CrtGetContent(*read, content), 0);
  EXPECT_EQ(content, Concat({d1, d2}));

  // Tries each length from 0 to 153: below 96 the read fails, 96 to 119 gives no packet, 120 to
  // 152 the first one, and 153 both.
  for (size_t n = 0; n <= full.size(); ++n) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
    std::unique_ptr<CrtHeader> h;
    rc = CrtReadBuf(h, cut);
    ASSERT_EQ(rc, n < 96 ? -2 : 0) << n;
    // After a failed read h holds no header, so the checks below must be skipped.
    if (rc != 0) continue;
    size_t expectedChips = n == full.size() ? 2 : (n >= 64 + 56 ? 1 : 0);
    EXPECT_EQ(h->chips.size(), expectedChips) << n;
    // The content is that of the whole packets, taken from inside the cut image.
    std::vector<uint8_t> c = {0xEE};
    if (expectedChips == 0) {
      EXPECT_EQ(CrtGetContent(*h, c), 1) << n;
      EXPECT_EQ(c, std::vector<uint8_t>{0xEE}) << n;  // untouched
    } else {
      EXPECT_EQ(CrtGetContent(*h, c), 0) << n;
      EXPECT_EQ(c, expectedChips == 2 ? Concat({d1, d2}) : d1) << n;
    }
  }
}

TEST(Crt, KindAndChipTypeNames) {
  struct Case {
    int32_t kind;
    const char* name;
  } kinds[] = {{0, "off"}, {1, "8K"}, {2, "16K"}, {3, "UltiMax"}, {4, nullptr}, {7, "MagicDesk"},
               {8, "EasyFlash"}, {9, "Hucky-64K"}, {10, nullptr}, {99, nullptr}};
  // A null name in the table means that no name may be returned. Kinds 4 and 10 are such cases
  // although CrtCreateHeader accepts them, so callers must handle null.
  for (const Case& c : kinds) {
    const char* got = CrtKindName(c.kind);
    if (c.name) {
      EXPECT_STREQ(got, c.name);
    } else {
      EXPECT_EQ(got, nullptr) << c.kind;
    }
  }
  EXPECT_STREQ(CrtChipTypeName(0), "ROM");
  EXPECT_STREQ(CrtChipTypeName(1), "RAM");
  EXPECT_STREQ(CrtChipTypeName(2), "FLASH");
  // Types after FLASH have no name, and a file can hold such a number, so null has to be expected
  // here too.
  EXPECT_EQ(CrtChipTypeName(3), nullptr);
}

}  // namespace
}  // namespace zq
