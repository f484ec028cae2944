// Bank positions over holes and bank tails, and the bank buffer: copies
// that step over them, the $FF fill, the 8K duplication, the Ultimax
// expansion, overlaps and overflows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/verbosity.h"
#include "image_format/bank_buffer.h"
#include "image/image_fixture.h"

namespace zq {
namespace {

using zqtest::TestBuild;

// The geometry the loader code completes for `cartType` from a loader that
// fits it (the C128 types' property blocks are the fixture's literal ones).
CartProp LoaderGeometry(int32_t cartType, int revision = 0) {
  // The revision is set before the loader is read, because the loader code completes the geometry
  // for it: on MegaBit-128 revision 0 has the hole and revision 1 has none.
  TestBuild build(cartType);
  build.Settings().revision = revision;
  EXPECT_EQ(build.Loader(zqtest::FakeLoaderFor(cartType, 0x800, revision)), 0);
  CartProp c = build.Geometry();
  c.code = nullptr;  // the loader's bytes go with the build
  return c;
}

enum class Op { kPhysical, kLogical, kAdvanceFromBankStart };

// Physical numbers include the hole and the bank tail where a geometry has them; logical numbers
// skip them. The offsets start again at 0 in a new bank.
struct PosCase {
  const char* name;
  int32_t cartType;
  int revision;
  Op op;
  uint32_t value;
  uint32_t bank, physOffset, logOffset, physical, logical;
};

class ImagePosTest : public testing::TestWithParam<PosCase> {};

TEST_P(ImagePosTest, Moves) {
  const PosCase& c = GetParam();
  CartProp geometry = LoaderGeometry(c.cartType, c.revision);
  ImagePos pos;
  ImagePosInit(pos, geometry);
  switch (c.op) {
    case Op::kPhysical: ImagePosSetPhysical(pos, c.value); break;
    case Op::kLogical: ImagePosSetLogical(pos, c.value); break;
    case Op::kAdvanceFromBankStart:
      // The advance is relative, so the position is first put at 0 to give it a known start.
      ImagePosSetPhysical(pos, 0);
      ImagePosAdvance(pos, c.value);
      break;
  }
  EXPECT_EQ(pos.bank, c.bank);
  EXPECT_EQ(pos.physOffset, c.physOffset);
  EXPECT_EQ(pos.logOffset, c.logOffset);
  EXPECT_EQ(pos.physical, c.physical);
  EXPECT_EQ(pos.logical, c.logical);
}

// A position inside the hole moves to its end, one in the tail to the next bank.
// MegaBitSecondBankHole: $D7FF is bank 1, offset $57FF, the last hole byte, so the offset becomes
// $5800. Physical that is $8000 + $5800 = $D800, logical $7E00 + $5700 = $D500, as bank 0 holds
// $7E00 usable bytes.
INSTANTIATE_TEST_SUITE_P(
    Geometries, ImagePosTest,
    testing::Values(
        // MegaBit-128: hole $5700-$57FF, window $7F00 of $8000, $7E00 usable.
        PosCase{"MegaBitBelowHole", 10, 0, Op::kPhysical, 0x56FF, 0, 0x56FF, 0x56FF, 0x56FF, 0x56FF},
        PosCase{"MegaBitHoleStart", 10, 0, Op::kPhysical, 0x5700, 0, 0x5800, 0x5700, 0x5800, 0x5700},
        PosCase{"MegaBitInHole", 10, 0, Op::kPhysical, 0x5780, 0, 0x5800, 0x5700, 0x5800, 0x5700},
        PosCase{"MegaBitTail", 10, 0, Op::kPhysical, 0x7F00, 1, 0, 0, 0x8000, 0x7E00},
        PosCase{"MegaBitTailEnd", 10, 0, Op::kPhysical, 0x7FFF, 1, 0, 0, 0x8000, 0x7E00},
        PosCase{"MegaBitSecondBankHole", 10, 0, Op::kPhysical, 0xD7FF, 1, 0x5800, 0x5700, 0xD800, 0xD500},
        PosCase{"MegaBitLogicalAtHole", 10, 0, Op::kLogical, 0x5700, 0, 0x5800, 0x5700, 0x5800, 0x5700},
        PosCase{"MegaBitLogicalLastByte", 10, 0, Op::kLogical, 0x7DFF, 0, 0x7EFF, 0x7DFF, 0x7EFF, 0x7DFF},
        PosCase{"MegaBitLogicalNextBank", 10, 0, Op::kLogical, 0x7E00, 1, 0, 0, 0x8000, 0x7E00},
        PosCase{"MegaBitAdvanceOneBank", 10, 0, Op::kAdvanceFromBankStart, 0x7E00, 1, 0, 0, 0x8000, 0x7E00},
        // Revision 1 and F-ROM 128: no hole, window $7F00.
        PosCase{"Revision1NoHole", 10, 1, Op::kPhysical, 0x5780, 0, 0x5780, 0x5780, 0x5780, 0x5780},
        PosCase{"Revision1Tail", 10, 1, Op::kPhysical, 0x7F00, 1, 0, 0, 0x8000, 0x7F00},
        PosCase{"FRom128LogicalEnd", 11, 0, Op::kLogical, 0x7F00, 1, 0, 0, 0x8000, 0x7F00},
        // Without a hole both offsets are equal.
        PosCase{"Zq2Physical", 2, 0, Op::kPhysical, 0x5000, 1, 0x1000, 0x1000, 0x5000, 0x5000},
        PosCase{"Zq2Logical", 2, 0, Op::kLogical, 0x12345, 4, 0x2345, 0x2345, 0x12345, 0x12345},
        PosCase{"Hucky8kBanks", 7, 0, Op::kAdvanceFromBankStart, 0x2001, 1, 1, 1, 0x2001, 0x2001},
        // F-ROM 264 has $7800 usable bytes of $8000 but no hole: offsets stay equal.
        PosCase{"FRom264", 12, 0, Op::kLogical, 0x7900, 0, 0x7900, 0x7900, 0x7900, 0x7900},
        // UniProm-64 has no banks: a flat position, no division.
        PosCase{"UniPromFlat", 6, 0, Op::kPhysical, 0x1234, 0, 0x1234, 0x1234, 0x1234, 0x1234},
        PosCase{"UniPromFlatLogical", 6, 0, Op::kLogical, 0x42, 0, 0x42, 0x42, 0x42, 0x42}),
    [](const testing::TestParamInfo<PosCase>& info) { return std::string(info.param.name); });

// A writer for `build`'s geometry, opened on its output files.
struct Writer {
  explicit Writer(TestBuild& build) : build(build) {
    // The loader goes first, since the writer is opened on the geometry that it completes.
    EXPECT_EQ(build.Loader(zqtest::FakeLoaderFor(build.Settings().cartType)), 0);
    EXPECT_EQ(ImageWriterOpen(w, build.Settings(), build.Cart(), 0), 0);
  }
  // A reference, so the TestBuild must live longer than the Writer; the tests declare it first.
  TestBuild& build;
  ImageWriter w;
};

// A node that goes to `offset` with `content`, written as `length` bytes.
FPropNode Placed(int32_t offset, const std::vector<uint8_t>& content) {
  FPropNode node;
  node.imageOffset = offset;
  // The node points into the caller's vector without copying it, so the vector must outlive the
  // node and keep its size.
  node.content = content.data();
  node.bufferSize = node.effectiveSize = static_cast<uint32_t>(content.size());
  return node;
}

// Steps of 7 run through all 256 byte values before repeating, so a copy shifted by fewer than 256
// bytes is noticed. Counting(0x2000, 5) starts 05 0C 13 1A.
std::vector<uint8_t> Counting(size_t size, uint8_t from = 0) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(from + i * 7);
  return v;
}

// The range excludes to; an empty range counts as true.
bool AllFF(const std::vector<uint8_t>& b, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (b[i] != 0xFF) return false;
  return true;
}

TEST(BankBuffer, StartsAsFFAndFillsGapsWithFF) {
  TestBuild build(kCartZq2);
  Writer wr(build);
  EXPECT_EQ(wr.w.bufferSize, 32u * 0x4000);
  EXPECT_TRUE(AllFF(wr.w.buffer, 0, wr.w.bufferSize));
  std::vector<uint8_t> head = Counting(0x100), prog = Counting(0x80, 3);
  // Without a node a block goes to the current write position, which is 0 here; a node puts it at
  // its imageOffset and leaves a gap of $FF.
  ASSERT_EQ(ImageWriteBlock(wr.w, head, 0x100, nullptr), 0);
  FPropNode node = Placed(0x1000, prog);
  ASSERT_EQ(ImageWriteBlock(wr.w, prog, 0x80, &node), 0);
  EXPECT_EQ(std::vector<uint8_t>(wr.w.buffer.begin(), wr.w.buffer.begin() + 0x100), head);
  EXPECT_TRUE(AllFF(wr.w.buffer, 0x100, 0x1000));
  EXPECT_EQ(std::vector<uint8_t>(wr.w.buffer.begin() + 0x1000, wr.w.buffer.begin() + 0x1080), prog);
  EXPECT_EQ(wr.w.writePos, 0x1080u);
}

TEST(BankBuffer, CopyStepsOverTheHoleAndTheBankTail) {
  TestBuild build(kCartMegaBit128, 128);
  Writer wr(build);
  std::vector<uint8_t> block = Counting(0x7E00 + 0x10);  // one bank's usable bytes and 16 more
  // $5700 bytes fit below the hole, $2700 between hole and tail, and the last $10 go to the start
  // of bank 1: together $7E10.
  ASSERT_EQ(ImageWriteBlock(wr.w, block, static_cast<uint32_t>(block.size()), nullptr), 0);
  const std::vector<uint8_t>& b = wr.w.buffer;
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 0x5700), std::vector<uint8_t>(block.begin(), block.begin() + 0x5700));
  EXPECT_TRUE(AllFF(b, 0x5700, 0x5800));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 0x5800, b.begin() + 0x7F00),
            std::vector<uint8_t>(block.begin() + 0x5700, block.begin() + 0x7E00));
  EXPECT_TRUE(AllFF(b, 0x7F00, 0x8000));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 0x8000, b.begin() + 0x8010),
            std::vector<uint8_t>(block.begin() + 0x7E00, block.end()));
  // writePos counts bytes in the buffer, hole and tail included; the logical position equals the
  // number of bytes written.
  EXPECT_EQ(wr.w.writePos, 0x8010u);
  EXPECT_EQ(wr.w.pos.logical, 0x7E10u);
}

TEST(BankBuffer, EightKBelowAnEightKProgramHoldsItsCopy) {
  struct Case {
    uint32_t writeEnd;  // where the block before the program ends
    bool copied;
    std::string trace;  // at verbosity 4
  };
  const std::string written = "write block:  offs=6000  len=2000  05 0C 13 1A 21 28 2F 36\n";
  // The gap below the 8K program at $6000 receives a copy of it when the gap is a whole 8K. From
  // $5000 on it is $1000 bytes long and is left as $FF.
  for (const Case& c : {Case{0x4000, true, "  GAP: $2000 bytes  (duplicate 8K content)\n" + written},
                        Case{0x5000, false, "  GAP: $1000 bytes\n" + written}}) {
    TestBuild build(kCartZq1);
    Writer wr(build);
    std::vector<uint8_t> before(c.writeEnd, 0x11), prog = Counting(0x2000, 5);
    ASSERT_EQ(ImageWriteBlock(wr.w, before, c.writeEnd, nullptr), 0);
    FPropNode node = Placed(0x6000, prog);
    // The trace level is raised for this one call and reset before the result is asserted, so that
    // a failure there cannot leave it on for later tests.
    SetVerbosity(4);
    zqtest::Captured out = zqtest::CaptureOutput([&] { return ImageWriteBlock(wr.w, prog, 0x2000, &node); });
    SetVerbosity(0);
    ASSERT_EQ(out.rc, 0);
    EXPECT_EQ(out.out, c.trace);
    const std::vector<uint8_t>& b = wr.w.buffer;
    if (c.copied)
      EXPECT_EQ(std::vector<uint8_t>(b.begin() + 0x4000, b.begin() + 0x6000), prog);
    else
      EXPECT_TRUE(AllFF(b, c.writeEnd, 0x6000));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 0x6000, b.begin() + 0x8000), prog);
  }
}

TEST(BankBuffer, UltimaxRomProgramBelow8KIsRepeatedTo8K) {
  // EasyFlash: a 4K Ultimax ROM program placed at $6000 after the vectors
  // end at $4000 - the 8K below it and its own 8K hold it twice each.
  TestBuild build(kCartEasyFlash);
  Writer wr(build);
  std::vector<uint8_t> front(0x4000, 0x22), prog = Counting(0x1000, 9);
  ASSERT_EQ(ImageWriteBlock(wr.w, front, 0x4000, nullptr), 0);
  FPropNode node = Placed(0x6000, prog);
  node.loadMode = kLoadZqRom;
  node.ultimax = 1;
  // effectiveSize now differs from bufferSize: $1000 bytes of content have to fill $2000, so the
  // call below passes the larger length and the content is repeated, not read past its end.
  node.effectiveSize = 0x2000;
  SetVerbosity(4);
  zqtest::Captured out = zqtest::CaptureOutput([&] { return ImageWriteBlock(wr.w, prog, 0x2000, &node); });
  SetVerbosity(0);
  ASSERT_EQ(out.rc, 0);
  // An expanded program has no block trace of its own.
  EXPECT_EQ(out.out,
            "  GAP: $2000 bytes  (duplicate 8K content)\n"
            "  Ulti < 8K  --- expanding to 8K ...\n"
            "  writing $1000 bytes ...\n"
            "  writing $1000 bytes ...\n");
  // Four copies: $4000 and $5000 from the 8K duplicate, $6000 and $7000 from the expansion.
  for (uint32_t at = 0x4000; at < 0x8000; at += 0x1000)
    EXPECT_EQ(std::vector<uint8_t>(wr.w.buffer.begin() + at, wr.w.buffer.begin() + at + 0x1000), prog) << at;
  EXPECT_EQ(wr.w.writePos, 0x8000u);
  EXPECT_TRUE(AllFF(wr.w.buffer, 0x8000, 0xC000));
}

TEST(BankBuffer, UltimaxExpansionEndsAfter8KWhateverTheSize) {
  TestBuild build(kCartZq1);
  Writer wr(build);
  std::vector<uint8_t> prog = Counting(0xC00, 1);  // does not divide 8K
  FPropNode node = Placed(0, prog);
  node.loadMode = kLoadZqXrom;
  node.ultimax = 1;
  // Two full copies give $1800 bytes, and a third is cut after $800 to stop at $2000.
  ASSERT_EQ(ImageWriteBlock(wr.w, prog, 0x2000, &node), 0);
  EXPECT_EQ(wr.w.writePos, 0x2000u);
  // ASSERT_EQ stops at the first wrong byte instead of reporting up to 8192 of them.
  for (uint32_t i = 0; i < 0x2000; ++i) ASSERT_EQ(wr.w.buffer[i], prog[i % 0xC00]) << i;
  EXPECT_TRUE(AllFF(wr.w.buffer, 0x2000, 0x4000));
}

TEST(BankBuffer, BlockBelowTheWritePositionIsAnOverlap) {
  TestBuild build(kCartZq2);
  Writer wr(build);
  std::vector<uint8_t> data(0x300, 1);
  ASSERT_EQ(ImageWriteBlock(wr.w, data, 0x300, nullptr), 0);
  // $2FF is one byte below the write position $300, the smallest possible overlap.
  FPropNode node = Placed(0x2FF, data);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ImageWriteBlock(wr.w, data, 0x10, &node), -2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "overlap memory area: startaddr= 2FF; imgptr= 300\n");
}

TEST(BankBuffer, NoRoomBeyondTheLastBank) {
  TestBuild build(kCartZq1, 64, 0x8000);  // two banks
  Writer wr(build);
  std::vector<uint8_t> data(0x8000, 3);
  ASSERT_EQ(ImageWriteBlock(wr.w, data, 0x8000, nullptr), 0);
  testing::internal::CaptureStderr();
  // The two 16K banks are full after $8000 bytes, so the block is refused before a byte is copied:
  // cnt=0 in the message.
  EXPECT_EQ(ImageWriteBlock(wr.w, data, 0x10, nullptr), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: bank buffer overflow. cnt=0, size=16\n");
}

TEST(BankBuffer, GeometryWithoutBanksIsNotOpened) {
  TestBuild build(kCartUniProm64);
  ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartUniProm64)), 0);
  ImageWriter w;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ImageWriterOpen(w, build.Settings(), build.Cart(), 0), -99);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error creating buffer for imageoffset.\n");
  // The refusal comes before the image file is created, so no empty file is left behind.
  EXPECT_FALSE(zqtest::FileExists(build.Settings().imageFileName));
}

TEST(BankBuffer, OutputFileThatCannotBeCreated) {
  TestBuild build(kCartZq1);
  ASSERT_EQ(build.Loader(zqtest::FakeLoaderFor(kCartZq1)), 0);
  // The directory does not exist, so creating the file fails. The writer's own line and the
  // system's reason both end up in the output.
  build.Settings().crtFileName = build.Dir().File("missing/dir/menu.crt");
  ImageWriter w;
  testing::internal::CaptureStderr();
  EXPECT_EQ(ImageWriterOpen(w, build.Settings(), build.Cart(), 0), -2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error creating output file: " + build.Settings().crtFileName + "\n" + build.Settings().crtFileName +
                ": cannot create: No such file or directory\n");
}

struct CapacityCase {
  int32_t cartType;
  // 0 asks for the size the cartridge type has by default.
  uint32_t romSizeSet;
  uint32_t capacity;
};

TEST(BankBuffer, CapacityIsWhatBothFilesCarry) {
  // Capacity is usable bytes per bank times banks, after limits: Hucky-64 with 4096K would be 512
  // banks of 8K but counts 256, and MegaBit-128 counts $7E00 of the $8000 in a bank. A geometry
  // without banks gives 0.
  for (const CapacityCase& c : {
           CapacityCase{kCartZq1, 0, 0x20000},
           CapacityCase{kCartZq1, 512 * 1024, 0x80000},   // 32 banks are written
           CapacityCase{kCartZq1, 1024 * 1024, 0x80000},  // 64 requested, 32 written
           CapacityCase{kCartMegaBit128, 0, 32 * 0x7E00},
           CapacityCase{kCartFRom264, 0, 0x7800},
           CapacityCase{kCartHucky64, 4096 * 1024, 256 * 0x2000},  // a record names 256 banks
           CapacityCase{kCartMagicDesk264, 0, 0x200000},
           CapacityCase{kCartUniProm64, 0, 0},
       }) {
    CartProp geometry;
    ASSERT_EQ(CartPropInit(geometry, c.romSizeSet, c.cartType), 0);
    EXPECT_EQ(ImageCapacity(geometry, CartTypeRules(c.cartType)), c.capacity) << c.cartType << " " << c.romSizeSet;
  }
}

}  // namespace
}  // namespace zq
