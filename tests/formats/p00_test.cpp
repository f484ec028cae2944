/*
 * Pins down how P00 files are recognised, parsed and built, with emphasis on the size limits.
 * P00GetHeader fills a record from a byte vector, P00GetContent copies the payload out of that
 * record, and P00New makes a record on the heap under stricter size rules. P00MakeHeader goes the
 * other way, from a name to the 26 header bytes.
 */
#include "formats/p00.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/fixtures.h"

namespace zq {
namespace {

using fixtures::P00File;

TEST(P00, RecognisesOnlyTheSevenSignatureBytes) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool expected;
  } cases[] = {
      {P00File("X", {1, 8}), true},
      {{'C', '6', '4', 'F', 'i', 'l', 'e'}, true},
      {{'C', '6', '4', 'F', 'i', 'l', 'e', 0x55}, true},  // byte 7 is not looked at
      {{'C', '6', '4', 'F', 'i', 'l', 'E', 0}, false},
      {{'C', '6', '4', 'F', 'i', 'l'}, false},
      {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsP00Header(c.bytes), c.expected);
}

TEST(P00, HeaderAndNewBySize) {
  // {file size, P00GetHeader result, P00New result}
  struct Case {
    // Parsing the header needs 26 bytes, while P00New asks for at least 32, so sizes 26 to 31 pass
    // the first and fail the second. Both refuse anything above 0xFFFF with -3.
    size_t size;
    int header;
    int created;
  } cases[] = {
      {0, -2, -2},  {25, -2, -2}, {26, 0, -2},   {31, 0, -2},
      {32, 0, 0},   {0xFFFF, 0, 0}, {0x10000, -3, -3}, {0x10000 + 40, -3, -3},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = P00File("NAME", {});
    // The fixture with an empty payload is 26 bytes long, so this either cuts into the header or
    // pads behind it.
    file.resize(c.size, 0xEA);
    if (c.size < 7) file.assign(c.size, 'C');
    P00Record record;
    EXPECT_EQ(P00GetHeader(record, file), c.header) << c.size;
    if (c.header == 0) {
      EXPECT_EQ(record.payloadSize, c.size - 26) << c.size;
    }
    std::unique_ptr<P00Record> made;
    EXPECT_EQ(P00New(made, file), c.created) << c.size;
    // The pointer must stay null whenever P00New reports an error.
    EXPECT_EQ(made != nullptr, c.created == 0) << c.size;
  }
}

TEST(P00, ReadsNameRecordSizeAndPayload) {
  std::vector<uint8_t> file = P00File("", {0x01, 0x08, 0xAA, 0xBB, 0xCC, 0xDD});
  for (size_t i = 0; i < 16; ++i) file[8 + i] = static_cast<uint8_t>('A' + i);
  file[24] = 'Z';  // a missing terminator does not run the name on
  file[25] = 7;
  P00Record record;
  ASSERT_EQ(P00GetHeader(record, file), 0);
  EXPECT_STREQ(record.name, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(record.recordSize, 7);
  EXPECT_EQ(record.payloadSize, 6);
  // The record points into the caller's vector instead of copying, so the vector must outlive the
  // record and must not be reallocated meanwhile.
  EXPECT_EQ(record.payload, file.data() + 26);

  std::vector<uint8_t> content;
  ASSERT_EQ(P00GetContent(record, content), 0);
  EXPECT_EQ(content, (std::vector<uint8_t>{0x01, 0x08, 0xAA, 0xBB, 0xCC, 0xDD}));
}

TEST(P00, EmptyPayloadLeavesTheOutputAlone) {
  std::vector<uint8_t> file = P00File("A", {});
  P00Record record;
  ASSERT_EQ(P00GetHeader(record, file), 0);
  std::vector<uint8_t> content = {9, 9};
  // The result 1 tells an empty payload apart from success, and the old contents of the output are
  // kept.
  EXPECT_EQ(P00GetContent(record, content), 1);
  EXPECT_EQ(content, (std::vector<uint8_t>{9, 9}));
}

TEST(P00, MakeHeaderFoldsTheNameToUpperCase) {
  // Bit 7 is dropped first and then 0x60 to 0x7F move down by 0x20: 0xE1 becomes 0x61 and then
  // 0x41, while '_' (0x5F) stays.
  struct Case {
    std::string name;
    std::vector<uint8_t> field;  // the 16 name bytes
  } cases[] = {
      {"hello world", {'H', 'E', 'L', 'L', 'O', ' ', 'W', 'O', 'R', 'L', 'D', 0, 0, 0, 0, 0}},
      {"ABCDEFGHIJKLMNOPQRS", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                               'N', 'O', 'P'}},
      {"`{|}~\x7f", {0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"\xE1\xC1@_1", {0x41, 0x41, '@', '_', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"", std::vector<uint8_t>(16, 0)},
  };
  for (const Case& c : cases) {
    auto header = P00MakeHeader(c.name);
    std::vector<uint8_t> expected = {'C', '6', '4', 'F', 'i', 'l', 'e', 0};
    expected.insert(expected.end(), c.field.begin(), c.field.end());
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.end()), expected) << c.name;
  }
}

TEST(P00, CutFilesNeverReadOutside) {
  std::vector<uint8_t> full = P00File("CUT", {0x01, 0x08, 1, 2, 3, 4, 5, 6});
  for (size_t n = 0; n <= full.size(); ++n) {
    // An exact-size heap copy, so that a read past the end is caught.
    std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
    P00Record record;
    int rc = P00GetHeader(record, cut);
    // The full file has 34 bytes; a cut at 30 still yields a header here, but P00New refuses it
    // below.
    EXPECT_EQ(rc, n < 26 ? -2 : 0) << n;
    std::unique_ptr<P00Record> made;
    rc = P00New(made, cut);
    EXPECT_EQ(rc, n < 32 ? -2 : 0) << n;
    if (rc == 0) {
      std::vector<uint8_t> content;
      ASSERT_EQ(P00GetContent(*made, content), 0);
      EXPECT_EQ(content.size(), n - 26);
    }
  }
}

}  // namespace
}  // namespace zq
